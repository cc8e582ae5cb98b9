// The assistant window offscreen over a real console with a real ask session
// and microphone posture (the microphone itself stands in): the line before
// the console starts, sizes, the state chip, the sheets and the console's
// flags they keep, the console as the views' host, and renders in both
// appearances.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ivukit-ui/chat/view/ivu_chat_header.h"
#include "ivukit-ui/console/day/ivu_day_button.h"
#include "ivukit-ui/console/mic/ivu_mic_consent_sheet.h"
#include "ivukit-ui/console/window/ivu_orb_chat_popover.h"
#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/assistant/ivu_console_test_parts.h"
#include "support/ivu_chat_standins.h"
#include "support/test_env.h"
#include "support/widget_render.h"
#include "vantorel/screens/assistant/ivu_console_window.h"
#include "vantorel/screens/assistant/ivu_orb_chat.h"
#include "vantorel/screens/assistant/ivu_state_chip.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/services/assistant/ivu_console_hosting.h"

namespace vantorel {
namespace {

struct WindowRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>(
        std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    std::shared_ptr<ivukit::IvuSwitchboard> board = std::make_shared<ivukit::IvuSwitchboard>(scheduler);
    ivukit::IvuSettings micSettings;
    int micStarts = 0;
    std::unique_ptr<IvuConsole> console;
    int settingsOpened = 0;
    std::optional<IvuConsoleSheetActions> actions;

    void make() {
        IvuConsole::Parts p = testsupport::ivuConsoleTestParts(
            ivuAssistantHome(testsupport::TestEnv::current().paths.supportFolder), clock, scheduler, *board);
        p.ask = testsupport::ivuQuietAskSession(*scheduler, clock);
        ivukit::IvuMicPosture::Voice voice;
        voice.settings = [this] { return micSettings; };
        voice.update = [this](const std::function<void(ivukit::IvuSettings&)>& change) { change(micSettings); };
        voice.setChordTaken = [](bool) {};
        voice.setInputLevel = [](float) {};
        voice.refreshVoice = [] {};
        ivukit::IvuMicPosture::Listener listener;
        listener.start = [this](ivukit::IvuMicMode) -> std::optional<ivukit::IvuUnavailable> {
            ++micStarts;
            return std::nullopt;
        };
        listener.stop = [] {};
        ivukit::IvuHotKeyService keys;
        keys.install = [](ivukit::IvuHotKeyService::Handler, bool, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
            ref = 1;
            return ivukit::IvuHotKeyService::ok;
        };
        keys.remove = [](ivukit::IvuHotKeyService::Ref) {};
        keys.registerKey = [](ivukit::IvuChord, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
            ref = 2;
            return ivukit::IvuHotKeyService::ok;
        };
        keys.unregister = [](ivukit::IvuHotKeyService::Ref) {};
        p.posture = std::make_shared<ivukit::IvuMicPosture>(
            std::move(voice), std::move(listener), [] { return std::optional<qevkit::TimePoint>(); }, std::move(keys),
            *scheduler, *clock);
        p.posture->setHosting(true);
        p.posture->setReady(true);
        console = std::make_unique<IvuConsole>(std::move(p));
    }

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
        parts.sheets.consent = [](std::function<void()> done) { return sheetContent("consent-done", done); };
        parts.sheets.compareVoices = [](std::function<void()> done) { return sheetContent("compare-done", done); };
        parts.sheets.day = [](std::function<void()> done) { return sheetContent("day-done", done); };
        parts.sheets.dayButton = [](std::function<void()> action) -> QWidget* {
            return new ivukitui::IvuDayButton(std::move(action));
        };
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
    EXPECT_EQ(window.size(), QSize(440, 640));
    EXPECT_EQ(window.minimumSize(), QSize(400, 560));
    auto* line = window.findChild<QLabel*>("ivu-window-not-started");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text().toStdString(), qevkit::L10n::shared().t("vl.ivu.panel.notStarted"));
    EXPECT_EQ(window.view(), nullptr);
    rig.make();
    window.show();
    ASSERT_NE(window.view(), nullptr);
    EXPECT_EQ(window.findChild<QLabel*>("ivu-window-not-started"), nullptr);
    window.resize(200, 200);
    EXPECT_GE(window.width(), 400);
    EXPECT_GE(window.height(), 560);
}

TEST(IvuConsoleWindowTest, ChipFollowsTheFleet) {
    WindowRig rig;
    rig.make();
    IvuConsoleWindow window(rig.parts());
    auto* chip = window.view()->chip();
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
    auto& state = rig.console->state();
    // Not ready: nothing opens.
    hosting.toggleMic();
    EXPECT_FALSE(state.showingMicConsent());
    state.setMicReadiness(ivukit::IvuMicReadiness::ready);
    hosting.toggleMic();
    EXPECT_TRUE(state.showingMicConsent());
    ASSERT_NE(window.view()->consentSheet(), nullptr);
    // A dismissed sheet leaves the flag off, and the next press asks again.
    window.view()->consentSheet()->reject();
    EXPECT_FALSE(state.showingMicConsent());
    hosting.toggleMic();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.view()->consentSheet() != nullptr; }, 1000));
    hosting.consentAndStart();
    rig.scheduler->runDue();
    EXPECT_FALSE(state.showingMicConsent());
    EXPECT_TRUE(state.micConsented());
    EXPECT_TRUE(hosting.micOpen());
    EXPECT_EQ(rig.micStarts, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.view()->consentSheet() == nullptr; }, 1000));
    // Pressed again: the microphone closes.
    hosting.toggleMic();
    EXPECT_FALSE(hosting.micOpen());
}

TEST(IvuConsoleWindowTest, WithoutASheetOfItsOwnTheStandardQuestionAsks) {
    WindowRig rig;
    rig.make();
    IvuConsoleWindowParts parts = rig.parts();
    parts.sheets.consent = nullptr;
    IvuConsoleWindow window(parts);
    window.show();
    auto& state = rig.console->state();
    state.setMicReadiness(ivukit::IvuMicReadiness::ready);
    window.view()->hosting().toggleMic();
    ivukitui::IvuMicConsentSheet* sheet = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (sheet = window.findChild<ivukitui::IvuMicConsentSheet*>()) != nullptr; }, 1000));
    sheet->reject();  // "Not now"
    EXPECT_FALSE(state.showingMicConsent());
    EXPECT_FALSE(state.micConsented());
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
    rig.actions->compareVoices();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->showingSettings(); }, 1000));
    EXPECT_FALSE(rig.console->state().comparingVoices());
    rig.scheduler->advance(std::chrono::milliseconds(299));
    EXPECT_FALSE(rig.console->state().comparingVoices());
    rig.scheduler->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(rig.console->state().comparingVoices());
    ASSERT_NE(view->compareSheet(), nullptr);
    view->compareSheet()->findChild<QPushButton*>("compare-done")->click();
    EXPECT_FALSE(rig.console->state().comparingVoices());

    view->setShowingSettings(true);
    rig.actions->allSettings();
    EXPECT_EQ(rig.settingsOpened, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->showingSettings(); }, 1000));
}

TEST(IvuConsoleWindowTest, DayButtonOpensTheDaySheet) {
    WindowRig rig;
    rig.make();
    IvuConsoleWindow window(rig.parts());
    window.show();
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
    EXPECT_EQ(popover->size(), QSize(380, 540));
    auto* chip = popover->findChild<IvuStateChip*>();
    ASSERT_NE(chip, nullptr);
    rig.console->state().setFleetKind(qevkit::HonestState::Kind::partiallyReviewed);
    EXPECT_EQ(chip->kind(), qevkit::HonestState::Kind::partiallyReviewed);
    // The consent question comes from the console and its dismissal clears it.
    popover->show();
    rig.console->state().setShowingMicConsent(true);
    EXPECT_TRUE(popover->showsConsent());
    popover->findChild<QPushButton*>("consent-done")->click();
    EXPECT_FALSE(rig.console->state().showingMicConsent());
    EXPECT_FALSE(popover->showsConsent());
    // Comparing voices from its settings goes to the window's sheet.
    popover->header()->settingsButton()->click();
    ASSERT_TRUE(rig.actions.has_value());
    rig.actions->compareVoices();
    EXPECT_TRUE(rig.console->state().comparingVoices());
    // Without a voice there is no chat to show.
    WindowRig bare;
    bare.make();
    IvuConsoleWindowParts noVoice = bare.parts();
    noVoice.voice = nullptr;
    EXPECT_EQ(makeIvuOrbChat(*bare.console, noVoice), nullptr);
}

class IvuConsoleWindowRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(IvuConsoleWindowRender, NotStartedAndStarted) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string suffix = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    WindowRig rig;
    {
        IvuConsoleWindow waiting(rig.parts());
        testsupport::renderAtOwnSize(waiting, "ivu_console_window_not_started_" + suffix);
    }
    rig.make();
    rig.console->state().setFleetKind(qevkit::HonestState::Kind::completeWithFindings);
    IvuConsoleWindow window(rig.parts());
    testsupport::renderAtOwnSize(window, "ivu_console_window_" + suffix);
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, IvuConsoleWindowRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
}  // namespace vantorel
