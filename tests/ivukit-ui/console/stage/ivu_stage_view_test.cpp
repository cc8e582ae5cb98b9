/*
 * Tests the stage view over the test panel host and an orb runtime fixture, finding its state,
 * explanation, read-aloud and install rows by object name. makeStage supplies a fixed 224-pixel
 * label as the face, so the layout does not depend on a real face. Tests change runtime settings
 * through update, change host fields followed by publish, or toggle the appearance's reduce-motion
 * flag, and then read back labels, switches and buttons. A voice that is not installed is
 * simulated by deleting the voice folder next to the fixture's folder before the stage is built.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "ivukit-ui/console/stage/ivu_stage_view.h"
#include "ivukit/assistantsettings/form/ivu_form_copy.h"
#include "ivukit/chat/words/ivu_panel_state_word.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/ivu_orb_appearance.h"
#include "support/ivu_orb_runtime.h"
#include "support/ivu_panel_test_host.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

using StageKind = qevkit::HonestState::Kind;

class IvuStageViewTest : public testsupport::IvuOrbAppearanceTest {
protected:
    testsupport::IvuPanelTestHost host;

    // The face is a plain QLabel fixed at 224 by 224 and passed to the stage as a raw pointer;
    // kind defaults to completeClean.
    std::unique_ptr<IvuStageView> makeStage(testsupport::IvuOrbRuntimeFixture& fixture,
                                            StageKind kind = StageKind::completeClean) {
        auto* face = new QLabel(QStringLiteral("face"));
        face->setObjectName("ivu-stage-test-face");
        face->setFixedSize(224, 224);
        return std::make_unique<IvuStageView>(kind, host, *fixture.runtime, face);
    }
    // A missing label is a non-fatal failure and yields an empty string, so later comparisons fail
    // instead of dereferencing null.
    static QString stageLabelText(QWidget& stage, const char* name) {
        auto* label = stage.findChild<QLabel*>(name);
        EXPECT_NE(label, nullptr) << name;
        return label ? label->text() : QString{};
    }
    // Shown means present and not explicitly hidden; a missing widget reports a failure and counts
    // as not shown.
    static bool stageShown(QWidget& stage, const char* name) {
        auto* widget = stage.findChild<QWidget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && !widget->isHidden();
    }
    static std::string stageWords(std::string_view key, const qevkit::L10nArgs& args = {}) {
        return qevkit::L10n::shared().t(key, args);
    }
};

// The state label is the uppercased state word. By default it is the drifting word. Once reduce
// motion is on, it is the idle word that stateWord gives with reduce motion true and size 224, the
// same size as the face, and the last check proves the two words differ.
TEST_F(IvuStageViewTest, AnIdleStageSaysWhetherTheOrbDriftsOrStandsStill) {
    testsupport::IvuOrbRuntimeFixture fixture;
    auto stage = makeStage(fixture);
    EXPECT_EQ(stageLabelText(*stage, "ivu-stage-state").toStdString(),
              QString::fromStdString(stageWords("qev.ivu.panel.state.idleDrifting")).toUpper().toStdString());
    qevkitui::ActiveAppearance::shared().setReduceMotion(true);
    EXPECT_EQ(stageLabelText(*stage, "ivu-stage-state"),
              QString::fromStdString(ivukit::IvuPanelCopy::stateWord(
                                         ivukit::IvuVoiceState::of(ivukit::IvuVoiceState::Kind::idle), true, 224))
                  .toUpper());
    EXPECT_NE(stageLabelText(*stage, "ivu-stage-state").toStdString(),
              QString::fromStdString(stageWords("qev.ivu.panel.state.idleDrifting")).toUpper().toStdString());
    EXPECT_FALSE(stageShown(*stage, "ivu-stage-caption"));  // no line being spoken
}

// The explanation fills the chip template with the state and a sound word, so the explanation, the
// switch and the note all track the speak setting.
TEST_F(IvuStageViewTest, TheExplanationAndSwitchFollowWhatIsSpoken) {
    testsupport::IvuOrbRuntimeFixture fixture;
    auto stage = makeStage(fixture, StageKind::completeClean);
    auto* readAloud = stage->findChild<QCheckBox*>("ivu-stage-read-aloud-switch");
    const auto explains = [&](const char* sound) {
        return stageWords("qev.ivu.panel.chipExplains",
                          {{"state", "complete and clean"}, {"sound", stageWords(sound)}});
    };
    EXPECT_EQ(stageLabelText(*stage, "ivu-stage-explains").toStdString(), explains("qev.ivu.panel.soundOff"));
    EXPECT_FALSE(readAloud->isChecked());
    EXPECT_EQ(stageLabelText(*stage, "ivu-stage-read-aloud-note").toStdString(),
              stageWords("qev.ivu.panel.readAloudOff"));

    fixture.runtime->update(
        [](ivukit::IvuSettings& settings) { settings.speak = ivukit::IvuSettings::Speak::fullFinding; });
    EXPECT_EQ(stageLabelText(*stage, "ivu-stage-explains").toStdString(), explains("qev.ivu.panel.soundOn"));
    EXPECT_TRUE(readAloud->isChecked());
    EXPECT_EQ(stageLabelText(*stage, "ivu-stage-read-aloud-note").toStdString(),
              ivukit::IvuQuietHoursWords::readAloudOn(fixture.runtime->settings()));
    // Turning the switch off sets silent, and turning it back on gives headlineOnly rather than
    // the fullFinding set earlier.
    readAloud->click();
    EXPECT_EQ(fixture.runtime->settings().speak, ivukit::IvuSettings::Speak::silent);
    readAloud->click();
    EXPECT_EQ(fixture.runtime->settings().speak, ivukit::IvuSettings::Speak::headlineOnly);

    // When speech is hosted elsewhere, the note names that host, falling back to the generic
    // another-app word while no name is known.
    host.hostingHere = false;
    host.publish();
    EXPECT_EQ(stageLabelText(*stage, "ivu-stage-read-aloud-note").toStdString(),
              stageWords("qev.ivu.panel.speaksElsewhere", {{"host", stageWords("qev.ivu.panel.anotherApp")}}));
    host.elsewhere = "Vantorel Nightly";
    host.publish();
    EXPECT_EQ(stageLabelText(*stage, "ivu-stage-read-aloud-note").toStdString(),
              stageWords("qev.ivu.panel.speaksElsewhere", {{"host", "Vantorel Nightly"}}));
}

// In these rows, a German locale shows the English-only notice, disables the switch and offers no
// install whether or not the voice is present. An English locale offers install only when the
// voice folder is missing.
TEST_F(IvuStageViewTest, TheVoiceBlockFollowsLanguageAndInstall) {
    struct Row {
        const char* locale;
        bool installed;
        bool notice, install, switchEnabled;
    };
    const Row rows[] = {
        {"en_GB", true, false, false, true},
        {"en_US.UTF-8", false, false, true, true},
        {"de_DE", true, true, false, false},
        {"de_DE", false, true, false, false},
    };
    for (const auto& row : rows) {
        testsupport::IvuOrbRuntimeFixture fixture(row.locale);
        // Removing the voice folder beside the fixture's folder is how a row simulates a voice
        // that is not installed.
        if (!row.installed) std::filesystem::remove_all(std::filesystem::path(fixture.folder).parent_path() / "voice");
        auto stage = makeStage(fixture);
        EXPECT_EQ(stageShown(*stage, "ivu-stage-english-only"), row.notice) << row.locale;
        EXPECT_EQ(stageShown(*stage, "ivu-stage-install"), row.install) << row.locale;
        EXPECT_EQ(stage->findChild<QCheckBox*>("ivu-stage-read-aloud-switch")->isEnabled(), row.switchEnabled);
        if (row.notice) {
            EXPECT_EQ(stageLabelText(*stage, "ivu-stage-read-aloud-note").toStdString(),
                      stageWords("qev.voice.englishOnlyVoice"));
        }
    }
}

// Without a setup script, the button is shown but disabled, with a tooltip saying why. Publishing
// a script path enables it and switches the tooltip to the help text.
TEST_F(IvuStageViewTest, TheInstallButtonSaysWhyItCannotRun) {
    testsupport::IvuOrbRuntimeFixture fixture;
    std::filesystem::remove_all(std::filesystem::path(fixture.folder).parent_path() / "voice");
    auto stage = makeStage(fixture);
    auto* install = stage->findChild<QAbstractButton*>("ivu-stage-install-button");
    EXPECT_FALSE(install->isHidden());
    EXPECT_FALSE(install->isEnabled());
    EXPECT_EQ(install->toolTip().toStdString(), stageWords("qev.ivu.panel.installMissing"));
    host.script = "/opt/vantorel/share/vantorel/ivu-voice/setup.sh";
    host.publish();
    EXPECT_TRUE(install->isEnabled());
    EXPECT_EQ(install->toolTip().toStdString(), stageWords("qev.ivu.panel.installHelp"));
}

TEST_F(IvuStageViewTest, RendersInBothAppearances) {
    for (const auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        testsupport::IvuOrbRuntimeFixture fixture;
        // The voice is removed so the install row is part of the rendered layout, drawn at width
        // 420 with completeWithFindings.
        std::filesystem::remove_all(std::filesystem::path(fixture.folder).parent_path() / "voice");
        auto stage = makeStage(fixture, StageKind::completeWithFindings);
        stage->resize(420, stage->sizeHint().height());
        const std::string suffix = appearance == qevkit::Appearance::light ? "light" : "dark";
        EXPECT_FALSE(testsupport::renderToPng(*stage, "ivu-stage-" + suffix).empty());
        for (const std::string& cut : testsupport::cutWidgets(*stage)) ADD_FAILURE() << cut;
    }
}

}  // namespace
}  // namespace ivukitui
