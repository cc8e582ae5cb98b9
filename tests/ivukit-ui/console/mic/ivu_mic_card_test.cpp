/*
 * Checks the microphone card and its level meter through the test panel host and an orb runtime
 * fixture. Each test sets host fields such as readiness or error, or flips the fixture's live
 * flag, and then reads named child widgets to see which rows are hidden and what text they hold.
 * After changing host fields, a test calls publish before it checks the card. Expected words come
 * from the shared localisation table rather than being written out. The render test draws the card
 * in light and dark appearance and fails on any clipped widget.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "ivukit-ui/console/mic/ivu_level_bars.h"
#include "ivukit-ui/console/mic/ivu_mic_card.h"
#include "ivukit/chat/words/ivu_mic_words.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/ivu_orb_appearance.h"
#include "support/ivu_orb_runtime.h"
#include "support/ivu_panel_test_host.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

using MicVoice = ivukit::IvuVoiceState;

// Heights run from a floor of 4 to a cap of 14 and are symmetric about the middle bar. At 0.5 the
// middle bar is at 12, its neighbours sit 2.5 lower and the outer bars 5 lower. The 0.125 step to
// 0.625 raises every bar by 2, which brings the middle bar to the cap first. The last two rows
// show out-of-range levels clamping: -1 gives the floor on all five bars and 2 gives the cap.
TEST(IvuLevelBarsTest, TheMiddleBarRisesFirstAndTheOuterOnesFollow) {
    struct Row {
        double level;
        std::array<double, 5> heights;
    };
    const Row rows[] = {
        {0, {4, 4, 4, 4, 4}},           {0.5, {7, 9.5, 12, 9.5, 7}}, {0.625, {9, 11.5, 14, 11.5, 9}},
        {0.9375, {14, 14, 14, 14, 14}}, {-1, {4, 4, 4, 4, 4}},       {2, {14, 14, 14, 14, 14}},
    };
    for (const auto& row : rows) {
        // heights is static, so no widget is needed; the streamed level and bar index name the
        // failing case.
        const auto heights = IvuLevelBars::heights(row.level);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(heights[i], row.heights[i], 1e-9) << row.level << " bar " << i;
    }
}

// Only listening and speaking carry a level into the meter, clamped to 0..1, so 2 becomes 1, -1
// becomes 0 and 0.25 passes through. The thinking and muted states read 0.
TEST(IvuLevelBarsTest, TheMeterTakesOnlyListeningAndSpeakingLevelsClamped) {
    EXPECT_EQ(IvuMicCard::meterLevel(MicVoice::listening(2)), 1);
    EXPECT_EQ(IvuMicCard::meterLevel(MicVoice::speaking(-1)), 0);
    EXPECT_DOUBLE_EQ(IvuMicCard::meterLevel(MicVoice::listening(0.25F)), 0.25);
    EXPECT_EQ(IvuMicCard::meterLevel(MicVoice::of(MicVoice::Kind::thinking)), 0);
    EXPECT_EQ(IvuMicCard::meterLevel(MicVoice::of(MicVoice::Kind::muted)), 0);
}

class IvuMicCardTest : public testsupport::IvuOrbAppearanceTest {
protected:
    testsupport::IvuPanelTestHost host;

    // A missing widget is reported as a non-fatal failure that names it, and the lookup result is
    // still returned, which is null in that case.
    static QWidget* micFind(QWidget& card, const char* name) {
        auto* found = card.findChild<QWidget*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Unlike micFind, this dereferences the lookup result directly, so the named child must exist
    // and be a QLabel.
    static QString micLabel(QWidget& card, const char* name) { return card.findChild<QLabel*>(name)->text(); }
    static std::string micWords(std::string_view key, const qevkit::L10nArgs& args = {}) {
        return qevkit::L10n::shared().t(key, args);
    }
};

// With the runtime's settings untouched and the host at its defaults, the card shows only the off
// title and the where line; the listening row, status and mode line are all hidden.
TEST_F(IvuMicCardTest, NotLiveReadyAndOffIsTheHeaderAlone) {
    testsupport::IvuOrbRuntimeFixture fixture;
    IvuMicCard card(host, *fixture.runtime);
    EXPECT_EQ(micLabel(card, "ivu-mic-card-title").toStdString(), micWords("qev.ivu.panel.micOffTitle"));
    EXPECT_EQ(micLabel(card, "ivu-mic-card-where").toStdString(), micWords("qev.ivu.panel.byDefault"));
    EXPECT_TRUE(micFind(card, "ivu-mic-listening")->isHidden());
    EXPECT_TRUE(micFind(card, "ivu-mic-status")->isHidden());
    EXPECT_TRUE(micFind(card, "ivu-mic-mode-line")->isHidden());
}

// The rows show the order of precedence: a readiness problem is shown even when an error is also
// set, and the error text is shown only once readiness is ready. needsSignedBuild shows its note
// wrapped around the readiness line, while unsupportedLanguage shows its readiness line directly.
TEST_F(IvuMicCardTest, TheStatusGivesTheFirstReasonThatApplies) {
    testsupport::IvuOrbRuntimeFixture fixture;
    IvuMicCard card(host, *fixture.runtime);
    struct Row {
        ivukit::IvuMicReadiness readiness;
        std::optional<std::string> error;
        std::string shown;
    };
    const Row rows[] = {
        {ivukit::IvuMicReadiness::needsSignedBuild, "busy",
         micWords("qev.ivu.panel.needsSignedBuildNote", {{"line", micWords("qev.ivu.mic.needsSignedBuild")}})},
        {ivukit::IvuMicReadiness::unsupportedLanguage, "busy",
         *ivukit::IvuMicWords::readinessLine(ivukit::IvuMicReadiness::unsupportedLanguage)},
        {ivukit::IvuMicReadiness::ready, "The microphone is busy", "The microphone is busy"},
    };
    for (const auto& row : rows) {
        // One card sees all three rows in turn, so each publish must replace the status left by
        // the previous row.
        host.readiness = row.readiness;
        host.error = row.error;
        host.publish();
        EXPECT_FALSE(micFind(card, "ivu-mic-status")->isHidden());
        EXPECT_EQ(micLabel(card, "ivu-mic-status").toStdString(), row.shown);
        // Readiness problems leave no mode line.
        if (row.readiness != ivukit::IvuMicReadiness::ready) {
            EXPECT_TRUE(micFind(card, "ivu-mic-mode-line")->isHidden());
        }
    }
}

// Live mode wins over readiness: with needsSignedBuild set before the card exists, going live
// shows the listening row and hides the status note. Once readiness becomes ready, the mode line
// appears as well.
TEST_F(IvuMicCardTest, LiveShowsTheListeningRowOverAnyNoteAndStopTurnsItOff) {
    testsupport::IvuOrbRuntimeFixture fixture;
    host.readiness = ivukit::IvuMicReadiness::needsSignedBuild;
    fixture.runtime->update([](ivukit::IvuSettings& settings) { settings.micMode = ivukit::IvuMicMode::liveSession; });
    IvuMicCard card(host, *fixture.runtime);
    fixture.setMicLive(true);
    EXPECT_EQ(micLabel(card, "ivu-mic-card-title").toStdString(), micWords("qev.ivu.panel.micOnTitle"));
    EXPECT_FALSE(micFind(card, "ivu-mic-listening")->isHidden());
    EXPECT_TRUE(micFind(card, "ivu-mic-status")->isHidden());
    host.readiness = ivukit::IvuMicReadiness::ready;
    host.publish();
    EXPECT_FALSE(micFind(card, "ivu-mic-mode-line")->isHidden());
    // Stop only asks the host to turn the microphone off, which the host counts in micOffs. The
    // listening row stays until the fixture reports that the microphone is no longer live.
    card.findChild<QPushButton*>("ivu-mic-stop")->click();
    EXPECT_EQ(host.micOffs, 1);
    fixture.setMicLive(false);
    EXPECT_TRUE(micFind(card, "ivu-mic-listening")->isHidden());
}

// The expected line comes from IvuMicWords::cardLine with an input that mirrors this card's case:
// push-to-talk mode with the host hosting the microphone.
TEST_F(IvuMicCardTest, PushToTalkWordsTheHold) {
    testsupport::IvuOrbRuntimeFixture fixture;
    fixture.runtime->update([](ivukit::IvuSettings& settings) { settings.micMode = ivukit::IvuMicMode::pushToTalk; });
    IvuMicCard card(host, *fixture.runtime);
    ivukit::IvuMicWords::CardInput input;
    input.mode = ivukit::IvuMicMode::pushToTalk;
    input.hosting = true;
    EXPECT_FALSE(micFind(card, "ivu-mic-mode-line")->isHidden());
    EXPECT_EQ(micLabel(card, "ivu-mic-mode-line").toStdString(), *ivukit::IvuMicWords::cardLine(input));
}

// Each appearance gets a new fixture and card, but host is shared by both passes, so the error set
// for the off render is reset at the end of each pass.
TEST_F(IvuMicCardTest, RendersInBothAppearances) {
    for (const auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        testsupport::IvuOrbRuntimeFixture fixture;
        fixture.runtime->update(
            [](ivukit::IvuSettings& settings) { settings.micMode = ivukit::IvuMicMode::liveSession; });
        IvuMicCard card(host, *fixture.runtime);
        // The width of 380 fixes the layout for the image, and the height follows the size hint.
        card.resize(380, card.sizeHint().height());
        fixture.setMicLive(true);
        const std::string suffix = appearance == qevkit::Appearance::light ? "light" : "dark";
        EXPECT_FALSE(testsupport::renderToPng(card, "ivu-mic-card-live-" + suffix).empty());
        // cutWidgets returns one string per widget that does not fit, and each string becomes its
        // own failure.
        for (const std::string& cut : testsupport::cutWidgets(card)) ADD_FAILURE() << cut;
        EXPECT_TRUE(testsupport::showsText(card, QString::fromStdString(micWords("qev.ivu.panel.micOnTitle"))));
        EXPECT_TRUE(micFind(card, "ivu-mic-listening")->isVisibleTo(&card));
        fixture.setMicLive(false);
        host.error = "The microphone is busy";
        host.publish();
        EXPECT_FALSE(testsupport::renderToPng(card, "ivu-mic-card-off-" + suffix).empty());
        for (const std::string& cut : testsupport::cutWidgets(card)) ADD_FAILURE() << cut;
        EXPECT_TRUE(testsupport::showsText(card, "The microphone is busy"));
        host.error.reset();
    }
}

}  // namespace
}  // namespace ivukitui
