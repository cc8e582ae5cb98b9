// The cast picker drawn offscreen over a real casting file in the test's
// home and a recording speaker (the sound device is the machine's edge):
// its controls worked by name, and both screens rendered in both
// appearances.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "ivukit-ui/cast/picker/ivu_cast_picker.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/ivu_recording_auditioner.h"
#include "support/test_env.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace {

using ivukit::IvuCast;
using ivukit::IvuCasting;
using ivukit::IvuCastPickerModel;
using ivukit::IvuCastPlacement;
using ivukit::IvuHearOutcome;
using ivukitui::IvuCastPicker;

using CastWidgetSpeaker = testsupport::IvuRecordingAuditioner;

// The same support folder is handed to IvuCasting::live in the harness, so the tests can read and
// write the very file the picker uses.
std::string castWidgetFile() { return testsupport::TestEnv::current().paths.supportFolder + "/ivu/casting.json"; }

// Three rounds, because each round can queue more work, such as a relayout or a deferred delete
// raised by the previous one. Assertions run only after those chains finish.
void castWidgetSettle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Builds a picker over the live casting file and a recording speaker. used collects every persona
// id the picker passes to usePersona, in order.
struct CastWidgetHarness {
    std::shared_ptr<CastWidgetSpeaker> speaker = std::make_shared<CastWidgetSpeaker>();
    std::vector<std::string> used;
    std::unique_ptr<IvuCastPicker> picker;

    // withSpeaker false leaves the auditioner unset. That is the case the hear-off test checks.
    explicit CastWidgetHarness(IvuCastPlacement placement = IvuCastPlacement::settings, bool withSpeaker = true) {
        IvuCastPickerModel::Inputs in;
        in.personaId = "ivu";
        in.usePersona = [this](const std::string& id) { used.push_back(id); };
        in.casting = IvuCasting::live(testsupport::TestEnv::current().paths.supportFolder);
        if (withSpeaker) in.auditioner = speaker;
        in.setupScript = "/opt/vantorel/setup-voice.sh";
        // Install does nothing, so no test can start a real install.
        in.install = [](const std::string&) {};
        in.placement = placement;
        picker = std::make_unique<IvuCastPicker>(ivukit::IvuFormPalette::standard(), in);
        // Sized tall and shown, then settled, so that visibility, enabled state and mouse taps act
        // on a widget that has been laid out.
        picker->resize(900, 1400);
        picker->show();
        castWidgetSettle();
    }
    template <typename T = QWidget>
    T* find(const std::string& name) const {
        return picker->findChild<T*>(QString::fromStdString(name));
    }
    // The ASSERTs end only this helper, not the calling test. A missing or disabled button is
    // reported under its name and is not clicked, and the test goes on with its later checks.
    void click(const std::string& name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
        castWidgetSettle();
    }
    // Sends a real mouse click at (4, 4) inside the widget. This is for cards and rows that react
    // to mouse events and are not buttons.
    void tap(const std::string& name) {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name;
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
        castWidgetSettle();
    }
};

TEST(IvuCastPickerTest, CardsPickAndUseAPersona) {
    CastWidgetHarness h;
    EXPECT_EQ(h.picker->objectName(), "ivu-cast-picker");
    EXPECT_NE(h.find("ivu-cast-personality"), nullptr);
    for (const char* id : {"ivu", "sentinel", "noir", "fresh"})
        EXPECT_NE(h.find(std::string("ivu-cast-persona-") + id), nullptr) << id;
    // Use stays disabled until a card is picked; after use, the model's pick is cleared again.
    EXPECT_FALSE(h.find<QAbstractButton>("ivu-cast-use-persona")->isEnabled());
    h.tap("ivu-cast-persona-noir");
    EXPECT_TRUE(h.find("ivu-cast-persona-noir")->property("selected").toBool());
    h.click("ivu-cast-use-persona");
    EXPECT_EQ(h.used, std::vector<std::string>{"noir"});
    EXPECT_EQ(h.picker->model().picked(), std::nullopt);
}

TEST(IvuCastPickerTest, OneGreetingAtATimeAndTheVoiceButtonStopsIt) {
    CastWidgetHarness h;
    // Hearing a second key stops the first sample once. Only after the speaker reports its end is
    // verse the one playing.
    h.click("ivu-cast-hear-persona:noir");
    EXPECT_EQ(h.picker->model().audition().playing(), "persona:noir");
    h.click("ivu-cast-hear-persona:verse");
    EXPECT_EQ(h.speaker->stops, 1);
    h.speaker->end();
    castWidgetSettle();
    EXPECT_EQ(h.picker->model().audition().playing(), "persona:verse");
    // Opening the voice screen stops any sample that is playing.
    h.click("ivu-cast-open-voice");
    EXPECT_EQ(h.picker->model().audition().playing(), std::nullopt);
    EXPECT_NE(h.find("ivu-cast-voice-screen"), nullptr);
    EXPECT_NE(h.find("ivu-cast-group-pinned"), nullptr);
    EXPECT_NE(h.find("ivu-cast-group-female"), nullptr);
    EXPECT_NE(h.find("ivu-cast-group-male"), nullptr);
    // In the settings placement the voice screen shows its groups at once, with no all-voices
    // disclosure row.
    EXPECT_EQ(h.find("ivu-cast-all-voices"), nullptr);
    h.click("ivu-cast-back");
    EXPECT_NE(h.find("ivu-cast-personality"), nullptr);
}

TEST(IvuCastPickerTest, UseAndResetWriteTheCastingFile) {
    CastWidgetHarness h;
    h.click("ivu-cast-open-voice");
    EXPECT_FALSE(h.find<QAbstractButton>("ivu-cast-use-voice")->isEnabled());
    EXPECT_FALSE(h.find<QAbstractButton>("ivu-cast-reset")->isEnabled());
    h.click("ivu-cast-hear-male:am_michael");  // hear selects the row first
    EXPECT_EQ(h.picker->model().selectedVoice(), "am_michael");
    EXPECT_TRUE(h.find("ivu-cast-voice-male:am_michael")->property("selected").toBool());
    h.click("ivu-cast-use-voice");
    // Checks the file by searching its text for the voice id; after reset the id must be gone.
    EXPECT_NE(testsupport::readFile(castWidgetFile()).find("am_michael"), std::string::npos);
    h.click("ivu-cast-reset");
    EXPECT_EQ(testsupport::readFile(castWidgetFile()).find("am_michael"), std::string::npos);
    h.tap("ivu-cast-voice-female:af_heart");
    EXPECT_EQ(h.picker->model().selectedVoice(), "af_heart");
    QTest::keyClick(h.find("ivu-cast-voice-male:am_adam"), Qt::Key_Space);  // the keyboard picks as a tap does
    castWidgetSettle();
    EXPECT_EQ(h.picker->model().selectedVoice(), "am_adam");
}

TEST(IvuCastPickerTest, AnUnreadableCastingFileDisablesUseAndReset) {
    // Written before the harness is built, so the casting reads the malformed file when the picker
    // is constructed.
    testsupport::writeFile(castWidgetFile(), "{not json");
    CastWidgetHarness h;
    h.click("ivu-cast-open-voice");
    EXPECT_NE(h.find("ivu-cast-casting-unreadable"), nullptr);
    h.tap("ivu-cast-voice-female:af_heart");
    EXPECT_FALSE(h.find<QAbstractButton>("ivu-cast-use-voice")->isEnabled());
    EXPECT_FALSE(h.find<QAbstractButton>("ivu-cast-reset")->isEnabled());
    // The unreadable file is left byte for byte as it was.
    EXPECT_EQ(testsupport::readFile(castWidgetFile()), "{not json");
}

TEST(IvuCastPickerTest, WithoutAVoiceTheBannerOffersTheInstallAndHearIsOff) {
    CastWidgetHarness h(IvuCastPlacement::settings, false);
    EXPECT_NE(h.find("ivu-cast-hear-off"), nullptr);
    EXPECT_FALSE(h.find<QAbstractButton>("ivu-cast-hear-persona:noir")->isEnabled());
    h.click("ivu-cast-open-voice");
    EXPECT_NE(h.find("ivu-cast-banner"), nullptr);
    // While the install banner shows, Use is drawn tinted. Once the banner is dismissed with Not
    // now, Use goes back to primary.
    EXPECT_EQ(h.find<qevkitui::VantorButton>("ivu-cast-use-voice")->kind().kind(),
              qevkitui::VantorButtonKind::Kind::tinted);
    h.click("ivu-cast-not-now");
    EXPECT_EQ(h.find("ivu-cast-banner"), nullptr);
    EXPECT_EQ(h.find<qevkitui::VantorButton>("ivu-cast-use-voice")->kind().kind(),
              qevkitui::VantorButtonKind::Kind::primary);
}

// Hear pressed far down the settings page, and the voice could not be heard
// (not installed, or no sound device): the reason shows in the pressed card,
// the page stays where it was and the focus on the pressed button.
TEST(IvuCastPickerTest, HearSaysWhyItWasNotHeardInThePressedCardWithoutScrolling) {
    const auto& l10n = qevkit::L10n::shared();
    // Runs once for each localized reason a sample can go unheard.
    for (const std::string& why : {l10n.t("qev.ivu.voice.notInstalled"), l10n.t("qev.ivu.voice.noAudioOutput")}) {
        SCOPED_TRACE(why);
        auto speaker = std::make_shared<CastWidgetSpeaker>();
        IvuCastPickerModel::Inputs in;
        in.personaId = "ivu";
        in.casting = IvuCasting::live(testsupport::TestEnv::current().paths.supportFolder);
        in.auditioner = speaker;
        in.placement = IvuCastPlacement::settings;
        QScrollArea page;
        // With widgetResizable the picker keeps its own height inside a 500-pixel viewport. The
        // fresh card then lies below the fold, and the page has to scroll to reach it.
        page.setWidgetResizable(true);
        auto* picker = new IvuCastPicker(ivukit::IvuFormPalette::standard(), in);
        page.setWidget(picker);
        page.resize(900, 500);
        page.show();
        page.activateWindow();
        // Waits until the window is active, since QApplication::focusWidget is null while no
        // window is active; the last check depends on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        castWidgetSettle();
        const std::string key = "persona:fresh";
        page.ensureWidgetVisible(picker->findChild<QWidget*>("ivu-cast-persona-fresh"));
        castWidgetSettle();
        const int at = page.verticalScrollBar()->value();
        // Proves that the page really scrolled, so the later check that the value is unchanged
        // means something.
        ASSERT_GT(at, 0);

        auto* hear = picker->findChild<QAbstractButton*>(QString::fromStdString("ivu-cast-hear-" + key));
        ASSERT_NE(hear, nullptr);
        // click() does not move focus, so the focus a real press would give is set by hand first.
        hear->setFocus(Qt::MouseFocusReason);  // as the press gives it
        hear->click();
        castWidgetSettle();
        // Ends the sample as shown with a reason rather than spoken, which is what makes the card
        // display that reason.
        speaker->end(IvuHearOutcome::showing(why));
        castWidgetSettle();

        EXPECT_EQ(page.verticalScrollBar()->value(), at);
        auto* card = picker->findChild<QWidget*>("ivu-cast-persona-fresh");
        ASSERT_NE(card, nullptr);
        auto* shown = card->findChild<QLabel*>("ivu-cast-shown");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text().toStdString(), why);
        // Exactly one reason label across the picker, the one in the pressed card.
        EXPECT_EQ(picker->findChildren<QLabel*>("ivu-cast-shown").size(), 1);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "ivu-cast-hear-" + key);
    }
}

TEST(IvuCastPickerTest, TheFirstRunStepOpensOnVoicesBehindTheDisclosure) {
    // The onboarding placement opens straight on the voice screen, with no back button and no
    // gender groups until the disclosure is opened.
    CastWidgetHarness h(IvuCastPlacement::onboardingVoice);
    EXPECT_NE(h.find("ivu-cast-voice-screen"), nullptr);
    EXPECT_EQ(h.find("ivu-cast-back"), nullptr);
    EXPECT_EQ(h.find("ivu-cast-group-female"), nullptr);
    EXPECT_EQ(h.picker->drawnRows(),
              (QStringList{"pinned:af_jessica", "pinned:am_liam", "inUse:af_heart", "ivu-cast-all-voices"}));
    EXPECT_NE(h.find("ivu-cast-group-inUse"), nullptr);
    h.click("ivu-cast-all-voices");
    EXPECT_NE(h.find("ivu-cast-group-female"), nullptr);
    EXPECT_EQ(h.find("ivu-cast-group-inUse"), nullptr);
    EXPECT_EQ(h.picker->drawnRows().size(), 3 + 28);
    // Hiding the picker is enough to stop any sample playing.
    h.picker->hide();  // leaving stops any sample
    EXPECT_EQ(h.picker->model().audition().playing(), std::nullopt);
}

class IvuCastPickerRenderTest : public ::testing::TestWithParam<qevkit::Appearance> {
protected:
    // Clears the forced appearance after each case, so later tests draw in the default look.
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(IvuCastPickerRenderTest, BothScreensRender) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    // Gives noir a voice that this test's assertions never name. It is written before the harness
    // reads the file, and the render then checks that tapping deadpan leaves only deadpan
    // selected.
    testsupport::writeFile(castWidgetFile(), R"({"noir":{"en":{"speed":1,"voice":"xx_nobody"}}})");
    CastWidgetHarness h;
    h.tap("ivu-cast-persona-deadpan");
    h.click("ivu-cast-hear-persona:verse");
    testsupport::renderUncut(*h.picker, "ivu_cast_picker_personality_" + look);
    EXPECT_TRUE(h.find("ivu-cast-persona-deadpan")->property("selected").toBool());
    EXPECT_FALSE(h.find("ivu-cast-persona-noir")->property("selected").toBool());
    h.click("ivu-cast-open-voice");
    h.tap("ivu-cast-voice-female:af_heart");
    testsupport::renderUncut(*h.picker, "ivu_cast_picker_voice_" + look);
    EXPECT_TRUE(h.find("ivu-cast-voice-female:af_heart")->property("selected").toBool());
    // A second picker with no speaker in the onboarding placement, rendered smaller for the
    // first-run snapshot.
    CastWidgetHarness bare(IvuCastPlacement::onboardingVoice, false);
    bare.picker->resize(700, 900);
    castWidgetSettle();
    testsupport::renderUncut(*bare.picker, "ivu_cast_picker_first_run_" + look);
    EXPECT_NE(bare.find("ivu-cast-voice-screen"), nullptr);
}

// The name generator turns the parameter into the suffix light or dark on each test name.
INSTANTIATE_TEST_SUITE_P(Appearances, IvuCastPickerRenderTest,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "dark" : "light"; });

}  // namespace
