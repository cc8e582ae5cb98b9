/*
 * Tests that an IvuConsole makes its orb panel only once started, shows the fleet kind its context
 * reports, holds the orb's hot-key while it hosts, and routes the orb menu's "stop listening"
 * through the console. Each test builds parts from the shared fixture and a switchboard, swaps in
 * a fake context and a fake hot-key service, then starts the console and drains the manual
 * scheduler before checking. OrbFleetContext's `kind` is read fresh on every sheet, so a test can
 * change what later reads report. orbTestKeys counts held chords through an int the caller owns.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"
#include "ivukit-ui/orb/floating/ivu_floating_orb.h"
#include "ivukit-ui/orb/panel/ivu_orb_panel_controller.h"
#include "ivukit/voice/runtime/ivu_listener_slot.h"
#include "support/assistant/ivu_console_test_parts.h"
#include "support/ivu_test_posture.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/services/assistant/ivu_console_orb_panel.h"

namespace {

// Reports one watched project "app" whose kind is whatever `kind` holds at the moment of the read,
// so changing it between reads changes the next sheet.
struct OrbFleetContext final : ivukit::IvuContextProviding {
    ivukit::HonestKind kind = ivukit::HonestKind::completeClean;
    ivukit::IvuFactSheet factSheet(const std::string&) override {
        ivukit::IvuFactSheet sheet;
        ivukit::IvuFactSheet::Project project;
        project.name = "app";
        project.watched = true;
        project.kind = kind;
        sheet.projects.push_back(project);
        return sheet;
    }
};

// Every call succeeds with ref 1. registerKey and unregister move `registered` up and down, so it
// shows how many chords are held at once. `registered` is captured by reference and must outlive
// the returned service.
ivukit::IvuHotKeyService orbTestKeys(int& registered) {
    ivukit::IvuHotKeyService keys;
    keys.install = [](auto, bool, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
        ref = 1;
        return ivukit::IvuHotKeyService::ok;
    };
    keys.remove = [](ivukit::IvuHotKeyService::Ref) {};
    keys.registerKey = [&registered](ivukit::IvuChord, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
        ref = 1;
        ++registered;
        return ivukit::IvuHotKeyService::ok;
    };
    keys.unregister = [&registered](ivukit::IvuHotKeyService::Ref) { --registered; };
    return keys;
}

TEST(IvuConsoleOrb, MadeAtStartAndShownWithTheFleetKind) {
    testsupport::IvuOrbRuntimeFixture fixture;
    int registered = 0;
    auto context = std::make_shared<OrbFleetContext>();
    ivukit::IvuSwitchboard board(fixture.scheduler);
    vantorel::IvuConsole::Parts parts = testsupport::ivuConsoleTestParts(fixture, board);
    parts.context = context;
    parts.orbHotKeys = orbTestKeys(registered);
    vantorel::IvuConsole console(std::move(parts));
    // The panel comes from start, not from construction.
    EXPECT_EQ(console.orbPanel(), nullptr);
    console.start();
    // Ten runs of due work let everything start queued settle before the checks.
    for (int i = 0; i < 10; ++i) fixture.scheduler->runDue();
    ASSERT_NE(console.orbPanel(), nullptr);
    EXPECT_TRUE(console.state().hosting());
    EXPECT_EQ(console.orbPanel()->binding().state(), ivukit::HonestKind::completeClean);
    EXPECT_TRUE(console.orbPanel()->controller().isShowing());
    EXPECT_EQ(registered, 1);  // the orb chord, held while this process hosts

    // A later read reaches the orb on the twelfth tick.
    context->kind = ivukit::HonestKind::completeWithFindings;
    // Each five-second advance is one console tick, so twelve of them (60 s) reach the next fleet
    // read, which picks up the changed kind.
    for (int tick = 0; tick < 12; ++tick) fixture.scheduler->advance(std::chrono::seconds(5));
    EXPECT_EQ(console.orbPanel()->binding().state(), ivukit::HonestKind::completeWithFindings);
}

// The orb's "stop listening" closes the microphone through the console's
// consent, so the console's state hears of it like any other mic action.
TEST(IvuConsoleOrb, StopListeningGoesThroughTheConsole) {
    testsupport::IvuOrbRuntimeFixture fixture;
    int registered = 0;
    ivukit::IvuSwitchboard board(fixture.scheduler);
    vantorel::IvuConsole::Parts parts = testsupport::ivuConsoleTestParts(fixture, board);
    parts.context = std::make_shared<OrbFleetContext>();
    parts.orbHotKeys = orbTestKeys(registered);
    // One slot is shared by the parts and by the posture's ears, so the console and the posture
    // start and stop the same fixture listener.
    auto slot = std::make_shared<ivukit::IvuListenerSlot>();
    slot->fill(fixture.listener);
    parts.slot = slot;
    ivukit::IvuSettings settings;
    int stops = 0;
    ivukit::IvuMicPosture::Listener ears;
    ears.start = [slot](ivukit::IvuMicMode mode) { return slot->start(mode); };
    // Counting each stop proves the menu action reached the posture's listener exactly once.
    ears.stop = [slot, &stops] {
        ++stops;
        slot->stop();
    };
    parts.posture = testsupport::ivuTestPosture(settings, std::move(ears), *fixture.scheduler, *fixture.clock);
    parts.posture->setHosting(true);
    // A copy of the shared pointer is kept because `parts` is moved into the console below.
    const std::shared_ptr<ivukit::IvuMicPosture> posture = parts.posture;
    vantorel::IvuConsole console(std::move(parts));
    console.start();
    for (int i = 0; i < 10; ++i) fixture.scheduler->runDue();
    ASSERT_NE(console.orbPanel(), nullptr);

    console.setMicReadiness(ivukit::IvuMicReadiness::ready);
    console.toggleMic();  // asks once a run
    // The consent that toggleMic asked for is answered through the panel host, which then opens
    // the mic.
    console.panelHost().consentAndStart();
    for (int i = 0; i < 10; ++i) fixture.scheduler->runDue();
    ASSERT_TRUE(console.micOpen());
    ASSERT_TRUE(fixture.listener->listening);
    // The state's consent flag is checked only after the runtime's voice refresh has been drained.
    fixture.runtime->refreshVoice();
    for (int i = 0; i < 10; ++i) fixture.scheduler->runDue();
    ASSERT_TRUE(console.state().micConsented());

    // The host tells of the action itself, whatever the posture reports.
    posture->onChange = nullptr;
    int told = 0;
    QObject::connect(&console.panelHost(), &ivukitui::IvuPanelHosting::changed, [&told] { ++told; });
    ivukitui::IvuFloatingOrb* orb = console.orbPanel()->controller().window();
    ASSERT_NE(orb, nullptr);
    // The test owns the menu makeMenu returns, and finds the action by its object name.
    std::unique_ptr<QMenu> menu(orb->makeMenu());
    ASSERT_NE(menu, nullptr);
    auto* stop = menu->findChild<QAction*>("ivu-orb-menu-stop-listening");
    ASSERT_NE(stop, nullptr);
    stop->trigger();
    EXPECT_FALSE(console.micOpen());
    EXPECT_EQ(stops, 1);
    EXPECT_GE(told, 1);
    EXPECT_TRUE(console.state().micConsented());  // consent stands for the run
}

}  // namespace
