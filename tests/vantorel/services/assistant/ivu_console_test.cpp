/*
 * Tests IvuConsole's host role over a shared assistant home, its fleet refresh cadence,
 * IvuConsoleState's change-only signals, the launcher's single console and single attachment, and
 * what an attachment adds to routes and fact sheets. ConsoleRig holds a manual clock starting at
 * the current time, a scheduler, a switchboard and a counting context. Its parts(pid) builds
 * consoles that treat only this test process as alive, so a console with any other pid cannot keep
 * a lease others respect. settle runs due work five times after each step.
 */
#include "vantorel/services/assistant/ivu_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QSignalSpy>
#include <atomic>

#include "qevkit/foundation/l10n/l10n.h"
#include "support/test_env.h"
#include "vantorel/services/assistant/ivu_host.h"

namespace {

// A base context that counts its sheets and reads one watched project.
struct CountingFleetContext final : ivukit::IvuContextProviding {
    // Counts every sheet read, which shows when the console refreshed the fleet.
    std::atomic<int> sheets{0};
    ivukit::IvuFactSheet factSheet(const std::string&) override {
        ++sheets;
        ivukit::IvuFactSheet sheet;
        ivukit::IvuFactSheet::Project project;
        project.name = "app";
        project.watched = true;
        project.kind = ivukit::HonestKind::completeWithFindings;
        sheet.projects.push_back(project);
        return sheet;
    }
};

struct ConsoleRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>(
        std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    std::shared_ptr<ivukit::IvuSwitchboard> board = std::make_shared<ivukit::IvuSwitchboard>(scheduler);
    std::shared_ptr<CountingFleetContext> context = std::make_shared<CountingFleetContext>();
    std::string assistantHome = vantorel::ivuAssistantHome(testsupport::TestEnv::current().paths.supportFolder);

    vantorel::IvuConsole::Parts parts(std::int32_t pid) {
        vantorel::IvuConsole::Parts p;
        p.home = testsupport::TestEnv::current().home;
        p.assistantHome = assistantHome;
        p.pid = pid;
        // Only this test process counts as running.
        p.isAlive = [](const ivukit::IvuHostLease::Holder& holder) { return holder.pid == ::getpid(); };
        p.requestRelease = [] {};
        p.clock = clock;
        p.scheduler = scheduler;
        // Work runs inline, so only the scheduler defers anything.
        p.worker = [](std::function<void()> work) { work(); };
        p.context = context;
        // A raw pointer: the rig owns the board and must outlive every console it makes.
        p.switchboard = board.get();
        return p;
    }
    // The default pid is this process, so this console's lease holder counts as alive.
    std::unique_ptr<vantorel::IvuConsole> console(std::int32_t pid = ::getpid()) {
        return std::make_unique<vantorel::IvuConsole>(parts(pid));
    }
    void settle() {
        for (int i = 0; i < 5; ++i) scheduler->runDue();
    }
};

TEST(IvuConsoleHostRole, TwoConsolesOverOneHome) {
    ConsoleRig rig;
    std::filesystem::create_directories(rig.assistantHome);
    auto first = rig.console(::getpid());
    // An offset pid gives a second holder identity. The first console ticks first and takes the
    // lease with a live pid, so the second finds it held.
    auto second = rig.console(::getpid() + 100000);
    QSignalSpy hostingSpy(&first->state(), &vantorel::IvuConsoleState::hostingChanged);
    first->tick();
    rig.settle();
    second->tick();
    rig.settle();
    EXPECT_TRUE(first->state().hosting());
    EXPECT_EQ(first->state().hostElsewhere(), std::nullopt);
    EXPECT_FALSE(second->state().hosting());
    EXPECT_EQ(second->state().hostElsewhere(), qevkit::L10n::shared().t("vl.ivu.host.anotherVantorel"));
    // The localized key resolves to this exact text.
    EXPECT_EQ(second->state().hostElsewhere(), "another Vantorel");
    // The same role again publishes nothing.
    first->tick();
    rig.settle();
    // Two ticks in the same role raise hostingChanged only once.
    EXPECT_EQ(hostingSpy.count(), 1);
}

TEST(IvuConsoleHostRole, AnUnreadableLeaseIsNotMeasured) {
    ConsoleRig rig;
    // A lease file that does not parse: the console neither hosts nor names another host.
    testsupport::writeFile(rig.assistantHome + "/host.lease", "{ not a lease");
    auto console = rig.console();
    console->tick();
    rig.settle();
    EXPECT_FALSE(console->state().hosting());
    EXPECT_EQ(console->state().hostElsewhere(), "no app yet — not measured");
}

TEST(IvuConsoleFleet, RefreshedAtStartThenEveryTwelfthTick) {
    ConsoleRig rig;
    auto console = rig.console();
    console->start();
    rig.settle();
    EXPECT_TRUE(console->state().hosting());
    EXPECT_EQ(rig.context->sheets.load(), 1);
    EXPECT_EQ(console->state().fleetKind(), ivukit::HonestKind::completeWithFindings);
    // Start read the sheet once. Ticks 1 to 11 (55 s) read nothing, the twelfth (60 s) makes two,
    // and twelve more make three.
    for (int tick = 1; tick <= 11; ++tick) rig.scheduler->advance(std::chrono::seconds(5));
    EXPECT_EQ(rig.context->sheets.load(), 1);
    rig.scheduler->advance(std::chrono::seconds(5));
    EXPECT_EQ(rig.context->sheets.load(), 2);
    for (int tick = 1; tick <= 12; ++tick) rig.scheduler->advance(std::chrono::seconds(5));
    EXPECT_EQ(rig.context->sheets.load(), 3);
    // A second start changes nothing.
    console->start();
    rig.settle();
    EXPECT_EQ(rig.context->sheets.load(), 3);
}

// Setters signal only on a real change. The repeated name and the first fleet kind raise nothing,
// which shows the kind starts as neverOpened, while nullopt and completeClean each signal.
TEST(IvuConsoleState, PublishesOnlyChanges) {
    vantorel::IvuConsoleState state;
    QSignalSpy elsewhere(&state, &vantorel::IvuConsoleState::hostElsewhereChanged);
    QSignalSpy fleet(&state, &vantorel::IvuConsoleState::fleetKindChanged);
    state.setHostElsewhere("another Vantorel");
    state.setHostElsewhere("another Vantorel");
    state.setHostElsewhere(std::nullopt);
    state.setFleetKind(qevkit::HonestState::Kind::neverOpened);
    state.setFleetKind(qevkit::HonestState::Kind::completeClean);
    EXPECT_EQ(elsewhere.count(), 2);
    EXPECT_EQ(fleet.count(), 1);
    EXPECT_EQ(state.micReadiness(), ivukit::IvuMicReadiness::needsSignedBuild);
}

TEST(IvuConsoleLaunch, ASecondLaunchChangesNothing) {
    ConsoleRig rig;
    vantorel::IvuConsoleLauncher launcher;
    int made = 0;
    auto make = [&] {
        ++made;
        return rig.console();
    };
    // The second launch hands back the same console without calling make again. Start is queued on
    // the scheduler, so it shows only after settle.
    vantorel::IvuConsole* first = launcher.launch(make);
    vantorel::IvuConsole* again = launcher.launch(make);
    EXPECT_EQ(first, again);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(first->started());  // started after the caller returned
    rig.settle();
    EXPECT_TRUE(first->started());
}

TEST(IvuConsoleLaunch, TheStateAttachesOnceWhicheverComesFirst) {
    struct Case {
        bool stateFirst;
        bool stateGone;
        int attachments;
    };
    // Each case gives {state offered before launch, owner destroyed before launch, expected
    // drains}. An offer whose owner is gone never attaches.
    for (const Case& c : {Case{true, false, 1}, Case{false, false, 1}, Case{true, true, 0}}) {
        ConsoleRig rig;
        vantorel::IvuConsoleLauncher launcher;
        int drains = 0;
        auto owner = std::make_unique<QObject>();
        auto attachment = [&drains] {
            vantorel::IvuConsoleAttachment a;
            a.startNotifyDrain = [&drains] { ++drains; };
            return a;
        };
        if (c.stateFirst) launcher.offer(owner.get(), attachment);
        if (c.stateGone) owner.reset();
        launcher.launch([&] { return rig.console(); });
        if (!c.stateFirst) launcher.offer(owner.get(), attachment);
        // A repeated launch must not attach a second time.
        launcher.launch([&] { return rig.console(); });
        EXPECT_EQ(drains, c.attachments) << c.stateFirst << c.stateGone;
        EXPECT_EQ(launcher.shared()->attached(), c.attachments == 1);
    }
}

TEST(IvuConsoleAttachment, IntentsOpenOnlyRoutesAndFactsReachTheSheet) {
    EXPECT_TRUE(vantorel::IvuConsole::isRoute("decisions"));
    EXPECT_FALSE(vantorel::IvuConsole::isRoute("settings"));
    ConsoleRig rig;
    auto console = rig.console();
    // Before any attachment the sheet has no console section.
    EXPECT_EQ(console->context()->factSheet("q").console, std::nullopt);
    vantorel::IvuConsoleAttachment a;
    // The facts supplied here, decisionsTracked 3, appear in the next sheet once the attachment is
    // made.
    a.consoleFacts = [] {
        ivukit::IvuFactSheet::Console facts;
        facts.decisionsTracked = 3;
        return std::optional(facts);
    };
    console->attach(a);
    const auto sheet = console->context()->factSheet("q");
    ASSERT_TRUE(sheet.console);
    EXPECT_EQ(sheet.console->decisionsTracked, 3);
}

}  // namespace
