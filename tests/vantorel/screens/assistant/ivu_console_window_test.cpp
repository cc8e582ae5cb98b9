// The assistant window offscreen over a real console with a real ask session
// and microphone posture (the microphone itself stands in): the line before
// the console starts, sizes, the state chip, the sheets and the console's
// flags they keep, the console as the views' host, and renders in both
// appearances.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "ivukit-ui/chat/view/ivu_chat_composer.h"
#include "ivukit-ui/chat/view/ivu_chat_header.h"
#include "ivukit-ui/chat/view/ivu_conversation_view.h"
#include "ivukit-ui/console/day/ivu_day_button.h"
#include "ivukit-ui/console/mic/ivu_mic_consent_sheet.h"
#include "ivukit-ui/console/window/ivu_orb_chat_popover.h"
#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "ivukit/voice/runtime/ivu_listener_slot.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/assistant/ivu_console_test_parts.h"
#include "support/ivu_chat_standins.h"
#include "support/ivu_orb_runtime.h"
#include "support/ivu_test_posture.h"
#include "support/test_env.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"
#include "vantorel/screens/assistant/ivu_console_stage.h"
#include "vantorel/screens/assistant/ivu_console_window.h"
#include "vantorel/screens/assistant/ivu_mic_shortcut.h"
#include "vantorel/screens/assistant/ivu_orb_chat.h"
#include "vantorel/screens/assistant/ivu_state_chip.h"
#include "vantorel/services/assistant/ivu_console.h"

namespace vantorel {
namespace {

// A console on a manual clock and scheduler, whose sheets are plain Done buttons, so tests decide
// exactly when time moves and when each sheet ends.
struct WindowRig {
    // The clock starts at the current time cut to whole seconds and only moves when the test
    // advances the scheduler.
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>(
        std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    std::shared_ptr<ivukit::IvuSwitchboard> board = std::make_shared<ivukit::IvuSwitchboard>(scheduler);
    // Settings handed to the test posture in make().
    ivukit::IvuSettings micSettings;
    // Counts calls to the listener's start, so tests can tell real mic starts from toggles that
    // only asked for consent.
    int micStarts = 0;
    // Null until make() runs; the window's console getter then returns null, which is how the
    // not-started line is tested.
    std::unique_ptr<IvuConsole> console;
    int settingsOpened = 0;
    // Filled by the settings factory when the settings sheet is built, so tests can call its
    // actions directly.
    std::optional<IvuConsoleSheetActions> actions;

    // The real voice runtime, for the stage; none: the console has no voice.
    std::unique_ptr<testsupport::IvuOrbRuntimeFixture> voiceFixture;

    // Builds the console; tests may call it after a window already exists, and voiceFixture must
    // be set before this call for the console to get a voice.
    void make() {
        IvuConsole::Parts p = testsupport::ivuConsoleTestParts(
            ivuAssistantHome(testsupport::TestEnv::current().paths.supportFolder), clock, scheduler, *board);
        if (voiceFixture)
            p.voice =
                std::shared_ptr<ivukit::IvuVoiceRuntime>(voiceFixture->runtime.get(), [](ivukit::IvuVoiceRuntime*) {});
        p.ask = testsupport::ivuQuietAskSession(*scheduler, clock);
        ivukit::IvuMicPosture::Listener listener;
        // Start always succeeds, since nullopt means nothing is unavailable, and counts each
        // start.
        listener.start = [this](ivukit::IvuMicMode) -> std::optional<ivukit::IvuUnavailable> {
            ++micStarts;
            return std::nullopt;
        };
        listener.stop = [] {};
        p.posture = testsupport::ivuTestPosture(micSettings, std::move(listener), *scheduler, *clock);
        // The posture is marked as hosting and ready before it is handed to the console.
        p.posture->setHosting(true);
        p.posture->setReady(true);
        // The speech input is there: the microphone itself stands in.
        p.slot = std::make_shared<ivukit::IvuListenerSlot>();
        // The slot is filled, so the console has a speech input to start listening with.
        p.slot->fill(std::make_shared<testsupport::IvuOrbTestListener>());
        console = std::make_unique<IvuConsole>(std::move(p));
    }

    // Makes a Done button whose click calls done; the button is the connection's context, so the
    // connection ends when the button is deleted.
    static QWidget* sheetContent(const char* name, std::function<void()> done) {
        auto* button = new QPushButton(QStringLiteral("Done"));
        button->setObjectName(name);
        QObject::connect(button, &QPushButton::clicked, button, [done] { done(); });
        return button;
    }

    IvuConsoleWindowParts parts() {
        IvuConsoleWindowParts parts;
        parts.console = [this] { return console.get(); };
        parts.voice = [](IvuConsole&) { return std::make_unique<testsupport::IvuQuietChatVoice>(); };
        parts.reduceMotion = true;
        parts.openSettings = [this] { ++settingsOpened; };
        // Each sheet gets a different object name, which tests use to find and click its Done
        // button.
        parts.sheets.consent = [](std::function<void()> done) { return sheetContent("consent-done", done); };
        parts.sheets.compareVoices = [](std::function<void()> done) { return sheetContent("compare-done", done); };
        parts.sheets.day = [](std::function<void()> done) { return sheetContent("day-done", done); };
        parts.sheets.dayButton = [](std::function<void()> action) -> QWidget* {
            return new ivukitui::IvuDayButton(std::move(action));
        };
        // Keeps the actions given to the settings sheet, so a test can trigger compare or
        // all-settings without clicking.
        parts.sheets.settings = [this](IvuConsoleSheetActions given, std::function<void()> done) {
            actions = std::move(given);
            return sheetContent("settings-done", done);
        };
        return parts;
    }
};

TEST(IvuConsoleWindowTest, SaysNotStartedUntilTheConsoleIsThere) {
    WindowRig rig;
    IvuConsoleWindow window(rig.parts());
    // The window keeps these sizes before any console exists: 440 by 640 to start, and at least
    // 400 by 560.
    EXPECT_EQ(window.size(), QSize(440, 640));
    EXPECT_EQ(window.minimumSize(), QSize(400, 560));
    auto* line = window.findChild<QLabel*>("ivu-window-not-started");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text().toStdString(), qevkit::L10n::shared().t("vl.ivu.panel.notStarted"));
    EXPECT_EQ(window.view(), nullptr);
    // The console appears after the window is built: once shown, the window swaps the not-started
    // line for the view.
    rig.make();
    window.show();
    ASSERT_NE(window.view(), nullptr);
    EXPECT_EQ(window.findChild<QLabel*>("ivu-window-not-started"), nullptr);
    // Asking for 200 by 200 is clamped to the 400 by 560 minimum.
    window.resize(200, 200);
    EXPECT_GE(window.width(), 400);
    EXPECT_GE(window.height(), 560);
}

TEST(IvuConsoleWindowTest, ChipFollowsTheFleet) {
    WindowRig rig;
    rig.make();
    IvuConsoleWindow window(rig.parts());
    auto* chip = window.view()->chip();
    // The chip starts at neverOpened and follows setFleetKind at once, which is checked without
    // waiting.
    EXPECT_EQ(chip->kind(), qevkit::HonestState::Kind::neverOpened);
    rig.console->state().setFleetKind(qevkit::HonestState::Kind::completeWithFindings);
    EXPECT_EQ(chip->kind(), qevkit::HonestState::Kind::completeWithFindings);
    EXPECT_EQ(chip->word().toStdString(), qevkit::word(qevkit::HonestState::Kind::completeWithFindings));
    EXPECT_NE(chip->findChild<QWidget*>("ivu-state-chip-glyph"), nullptr);
    EXPECT_NE(window.view()->header()->findChild<IvuStateChip*>(), nullptr);
}

TEST(IvuConsoleWindowTest, MicrophoneAsksOnceThenAConsentStarts) {
    WindowRig rig;
    rig.make();
    IvuConsoleWindow window(rig.parts());
    window.show();
    auto& hosting = window.view()->hosting();
    // The view's hosting is the console's own panel host, not a copy.
    EXPECT_EQ(&hosting, &rig.console->panelHost());
    auto& state = rig.console->state();
    // Not ready: nothing opens.
    hosting.toggleMic();
    EXPECT_FALSE(state.showingMicConsent());
    rig.console->setMicReadiness(ivukit::IvuMicReadiness::ready);
    EXPECT_EQ(state.micReadiness(), ivukit::IvuMicReadiness::ready);
    hosting.toggleMic();
    EXPECT_TRUE(state.showingMicConsent());
    ASSERT_NE(window.view()->consentSheet(), nullptr);
    // A dismissed sheet leaves the flag off, and the next press asks again.
    window.view()->consentSheet()->reject();
    EXPECT_FALSE(state.showingMicConsent());
    hosting.toggleMic();
    // The sheet comes back asynchronously, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.view()->consentSheet() != nullptr; }, 1000));
    hosting.consentAndStart();
    // The listener only starts once the scheduler runs the due work, which makes micStarts 1.
    rig.scheduler->runDue();
    EXPECT_FALSE(state.showingMicConsent());
    EXPECT_TRUE(state.micConsented());
    EXPECT_TRUE(rig.console->micOpen());
    EXPECT_EQ(rig.micStarts, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.view()->consentSheet() == nullptr; }, 1000));
    // Pressed again: the microphone closes; a third press listens without asking.
    hosting.toggleMic();
    EXPECT_FALSE(rig.console->micOpen());
    // Toggled on the console directly; since consent was already given, no sheet opens and
    // micStarts reaches 2.
    rig.console->toggleMic();
    rig.scheduler->runDue();
    EXPECT_TRUE(rig.console->micOpen());
    EXPECT_FALSE(state.showingMicConsent());
    EXPECT_EQ(rig.micStarts, 2);
}

TEST(IvuConsoleWindowTest, WithoutASheetOfItsOwnTheStandardQuestionAsks) {
    WindowRig rig;
    rig.make();
    IvuConsoleWindowParts parts = rig.parts();
    // With no consent factory, the window builds its own IvuMicConsentSheet as a child.
    parts.sheets.consent = nullptr;
    IvuConsoleWindow window(parts);
    window.show();
    auto& state = rig.console->state();
    rig.console->setMicReadiness(ivukit::IvuMicReadiness::ready);
    window.view()->hosting().toggleMic();
    ivukitui::IvuMicConsentSheet* sheet = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (sheet = window.findChild<ivukitui::IvuMicConsentSheet*>()) != nullptr; }, 1000));
    sheet->reject();  // "Not now"
    EXPECT_FALSE(state.showingMicConsent());
    EXPECT_FALSE(state.micConsented());
}

TEST(IvuConsoleWindowTest, ShiftCtrlMTogglesTheMicrophoneThroughTheConsent) {
    WindowRig rig;
    rig.make();
    // The shortcut's action calls the console's toggle, the same path a press in the window takes.
    IvuMicShortcut shortcut([&rig] { rig.console->toggleMic(); });
    EXPECT_EQ(shortcut.action()->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+M")));
    IvuConsoleWindow window(rig.parts());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A menu is never given the action: it would list it.
    QMenu menu;
    menu.show();
    EXPECT_FALSE(menu.actions().contains(shortcut.action()));
    menu.hide();
    EXPECT_TRUE(window.actions().contains(shortcut.action()));
    auto& state = rig.console->state();
    rig.console->setMicReadiness(ivukit::IvuMicReadiness::ready);
    // The key goes to the focused widget if there is one, otherwise to the window.
    const auto press = [&window] {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_M,
                        Qt::ShiftModifier | Qt::ControlModifier);
    };
    // The first press asks; the question's own answer starts listening.
    press();
    ASSERT_TRUE(state.showingMicConsent());
    EXPECT_FALSE(rig.console->micOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.view()->consentSheet() != nullptr; }, 1000));
    // Consent is given through the console's panel host, then the scheduler is run so the start
    // takes place.
    rig.console->panelHost().consentAndStart();
    rig.scheduler->runDue();
    ASSERT_TRUE(rig.console->micOpen());
    // Pressed over the window again, it turns the microphone off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.view()->consentSheet() == nullptr; }, 1000));
    // The window is activated again after the sheet closes, so the second key press reaches it.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    press();
    EXPECT_FALSE(rig.console->micOpen());
    // The second press only closes the mic: no new start, so micStarts stays 1.
    EXPECT_EQ(rig.micStarts, 1);
}

TEST(IvuConsoleWindowTest, TheStageWithTheMicrophoneCardStandsBesideAWideConversation) {
    WindowRig rig;
    // Only this rig has a voice fixture, so only this console gets a voice and a stage.
    rig.voiceFixture = std::make_unique<testsupport::IvuOrbRuntimeFixture>();
    rig.make();
    IvuConsoleWindow window(rig.parts());
    window.show();
    auto* stage = window.view()->stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(stage->findChild<QWidget*>("ivu-stage"), nullptr);
    ASSERT_NE(stage->findChild<QWidget*>("ivu-mic-card"), nullptr);
    ASSERT_NE(stage->findChild<QWidget*>("ivu-console-stage-face"), nullptr);
    // At its opening width the conversation has the window to itself.
    EXPECT_EQ(window.size(), QSize(440, 640));
    // At 440 wide the stage is hidden and the conversation takes the whole width.
    EXPECT_TRUE(stage->isHidden());
    // At kStageBesideWidth the stage shows, and its right edge lies left of the conversation's
    // left edge.
    window.resize(IvuConsoleView::kStageBesideWidth, 640);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->isVisible(); }, 1000));
    EXPECT_LT(stage->geometry().right(), window.view()->conversation()->geometry().left());
    // The card speaks for the console's host: a readiness it publishes shows there.
    rig.console->setMicReadiness(ivukit::IvuMicReadiness::unsupportedLanguage);
    auto* status = stage->findChild<QLabel*>("ivu-mic-status");
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->isHidden());
    // The readiness the console publishes shows on the card, with the status label's accessible
    // description naming it.
    EXPECT_EQ(status->accessibleDescription(), QStringLiteral("ivu-mic-unsupported-language"));
    // Narrowing to 500 hides the stage again.
    window.resize(500, 640);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->isHidden(); }, 1000));
    // Without a voice there is no stage.
    WindowRig bare;
    bare.make();
    IvuConsoleWindow plain(bare.parts());
    EXPECT_EQ(plain.view()->stage(), nullptr);
    // The view goes with the console whose host and voice it reads.
    rig.console.reset();
    EXPECT_EQ(window.view(), nullptr);
}

TEST(IvuConsoleWindowTest, SettingsSheetActions) {
    WindowRig rig;
    rig.make();
    IvuConsoleWindow window(rig.parts());
    window.show();
    auto* view = window.view();
    view->header()->settingsButton()->click();
    ASSERT_TRUE(view->showingSettings());
    ASSERT_TRUE(rig.actions.has_value());
    // Comparing voices first closes settings; the compare flag only turns on after 300 ms on the
    // manual scheduler: at 299 ms it is still off, and one more millisecond turns it on.
    rig.actions->compareVoices();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->showingSettings(); }, 1000));
    EXPECT_FALSE(rig.console->state().comparingVoices());
    rig.scheduler->advance(std::chrono::milliseconds(299));
    EXPECT_FALSE(rig.console->state().comparingVoices());
    rig.scheduler->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(rig.console->state().comparingVoices());
    ASSERT_NE(view->compareSheet(), nullptr);
    // The compare sheet's Done button clears the flag again.
    view->compareSheet()->findChild<QPushButton*>("compare-done")->click();
    EXPECT_FALSE(rig.console->state().comparingVoices());

    // Settings are reopened directly, so allSettings is seen to both call openSettings and close
    // the sheet.
    view->setShowingSettings(true);
    rig.actions->allSettings();
    EXPECT_EQ(rig.settingsOpened, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->showingSettings(); }, 1000));
}

// The engine may change in the settings while the window stays: each
// showing, and each chat at the orb, words the footnote afresh.
TEST(IvuConsoleWindowTest, TheFootnoteIsWordedAfreshAtEachShowing) {
    WindowRig rig;
    rig.make();
    QString line = QStringLiteral("answers with the first engine");
    IvuConsoleWindowParts parts = rig.parts();
    // Captures line by reference, so each call returns the text as it is at that moment.
    parts.footnote = [&line] { return line; };
    IvuConsoleWindow window(parts);
    window.show();
    ivukitui::IvuChatComposer* composer = window.view()->conversation()->chat().composer();
    EXPECT_EQ(composer->footnote(), line);
    // Hiding and showing the same window makes the same composer take the new footnote.
    window.hide();
    line = QStringLiteral("answers with the second engine");
    window.show();
    EXPECT_EQ(composer->footnote(), line);
    // An orb chat made from the same parts words its footnote from the current line.
    std::unique_ptr<ivukitui::IvuOrbChatPopover> popover(makeIvuOrbChat(*rig.console, parts));
    ASSERT_NE(popover, nullptr);
    auto* foot = popover->findChild<QLabel*>("ivu-composer-footnote");
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(foot->text(), line);
}

TEST(IvuConsoleWindowTest, DayButtonOpensTheDaySheet) {
    WindowRig rig;
    rig.make();
    IvuConsoleWindow window(rig.parts());
    window.show();
    // The real day button opens the window's day sheet, which here is a plain Done button.
    window.findChild<ivukitui::IvuDayButton*>("ivu-your-day")->click();
    ASSERT_TRUE(window.view()->showingDay());
    window.view()->daySheet()->findChild<QPushButton*>("day-done")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.view()->showingDay(); }, 1000));
}

TEST(IvuOrbChatTest, TheConsolesChatAtTheOrb) {
    WindowRig rig;
    rig.make();
    std::unique_ptr<ivukitui::IvuOrbChatPopover> popover(makeIvuOrbChat(*rig.console, rig.parts()));
    ASSERT_NE(popover, nullptr);
    // The orb chat opens at 380 by 540 and has its own state chip following the console's fleet
    // kind.
    EXPECT_EQ(popover->size(), QSize(380, 540));
    auto* chip = popover->findChild<IvuStateChip*>();
    ASSERT_NE(chip, nullptr);
    rig.console->state().setFleetKind(qevkit::HonestState::Kind::partiallyReviewed);
    EXPECT_EQ(chip->kind(), qevkit::HonestState::Kind::partiallyReviewed);
    // The consent question comes from the console and its dismissal clears it.
    popover->show();
    rig.console->setMicReadiness(ivukit::IvuMicReadiness::ready);
    // The consent flag comes from the console, and the popover shows its own consent sheet for it;
    // clicking Done on that sheet clears both.
    rig.console->toggleMic();
    EXPECT_TRUE(rig.console->state().showingMicConsent());
    EXPECT_TRUE(popover->showsConsent());
    popover->findChild<QPushButton*>("consent-done")->click();
    EXPECT_FALSE(rig.console->state().showingMicConsent());
    EXPECT_FALSE(popover->showsConsent());
    // Comparing voices from its settings goes to the window's sheet.
    popover->header()->settingsButton()->click();
    ASSERT_TRUE(rig.actions.has_value());
    rig.actions->compareVoices();
    // Checked right away, without advancing the scheduler.
    EXPECT_TRUE(rig.console->state().comparingVoices());
    // With no question of the host's own, the standard one asks at the orb.
    IvuConsoleWindowParts standard = rig.parts();
    // With no consent factory the popover asks with the standard IvuMicConsentSheet, which must
    // fit within its width.
    standard.sheets.consent = nullptr;
    std::unique_ptr<ivukitui::IvuOrbChatPopover> asking(makeIvuOrbChat(*rig.console, standard));
    asking->show();
    rig.console->toggleMic();
    ASSERT_TRUE(asking->showsConsent());
    auto* question = asking->findChild<ivukitui::IvuMicConsentSheet*>();
    ASSERT_NE(question, nullptr);
    EXPECT_LE(question->width(), asking->width());
    // Escape closes the question as a refusal, clearing the console's flag.
    QTest::keyClick(question, Qt::Key_Escape);  // "Not now"
    EXPECT_FALSE(rig.console->state().showingMicConsent());
    EXPECT_FALSE(asking->showsConsent());
    // Without a voice there is no chat to show.
    WindowRig bare;
    bare.make();
    IvuConsoleWindowParts noVoice = bare.parts();
    // Without a voice factory makeIvuOrbChat returns null.
    noVoice.voice = nullptr;
    EXPECT_EQ(makeIvuOrbChat(*bare.console, noVoice), nullptr);
}

class IvuConsoleWindowRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(IvuConsoleWindowRender, NotStartedAndStarted) {
    // The appearance is forced for the whole test and released at the end; the suffix keeps light
    // and dark render files apart.
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string suffix = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    WindowRig rig;
    {
        // Its own scope, so the waiting window is destroyed before the console is made.
        IvuConsoleWindow waiting(rig.parts());
        testsupport::renderUncut(waiting, "ivu_console_window_not_started_" + suffix);
        EXPECT_TRUE(testsupport::showsText(
            waiting, QString::fromStdString(qevkit::L10n::shared().t("vl.ivu.panel.notStarted"))));
    }
    rig.make();
    // The fleet kind is set before the window is built, so the rendered chip shows it.
    rig.console->state().setFleetKind(qevkit::HonestState::Kind::completeWithFindings);
    IvuConsoleWindow window(rig.parts());
    testsupport::renderUncut(window, "ivu_console_window_" + suffix);
    EXPECT_FALSE(testsupport::showsText(
        window, QString::fromStdString(qevkit::L10n::shared().t("vl.ivu.panel.notStarted"))));
    // Wide, with the stage beside the conversation.
    WindowRig voiced;
    voiced.voiceFixture = std::make_unique<testsupport::IvuOrbRuntimeFixture>();
    voiced.make();
    voiced.console->setMicReadiness(ivukit::IvuMicReadiness::ready);
    IvuConsoleWindow wide(voiced.parts());
    // Sized wide before showing, so the stage is laid out beside the conversation from the start.
    wide.resize(IvuConsoleView::kStageBesideWidth, 640);
    wide.show();
    ASSERT_NE(wide.view()->stage(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wide.view()->stage()->isVisible(); }, 1000));
    testsupport::renderUncut(wide, "ivu_console_window_stage_" + suffix);
    EXPECT_LT(wide.view()->stage()->geometry().right(), wide.view()->conversation()->geometry().left());
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, IvuConsoleWindowRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
}  // namespace vantorel
