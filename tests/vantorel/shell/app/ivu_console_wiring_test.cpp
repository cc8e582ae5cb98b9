// The assistant's console bound to the real state hub in the test's home:
// lane messages reach its switchboard, and its intents open main-window routes.
#include "vantorel/shell/app/ivu_console_wiring.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/facts/model/ivu_response_length_source.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/lanes/bus/lane_bus.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace {

struct WiringHeard final : ivukit::IvuHostTarget {
    std::vector<std::string> senders;
    std::vector<std::string> drops;
    void notify(const ivukit::IvuDrop& drop, std::function<void()> done) override {
        drops.push_back(drop.key);
        done();
    }
    void laneMessage(const std::string& sender, std::function<void()> done) override {
        senders.push_back(sender);
        done();
    }
};

void wiringReadLanes(vantorel::AppState& state) {
    bool done = false;
    state.refreshLaneBus([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
}

TEST(IvuConsoleWiring, ANewLaneMessageReachesTheAssistantAsItsSender) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    hubtest::Hub hub;
    vantorel::IvuHost host(std::make_shared<vantorel::QtScheduler>());
    auto heard = std::make_shared<WiringHeard>();
    host.install(heard);
    const std::string root = qevkit::laneBusRoot(hub.home());
    testsupport::writeFile(root + "/repo-app/20260101-0900-agent1-old.md", "body");
    vantorel::AppState& state =
        hub.make([&](vantorel::HubContext& context) { vantorel::tellIvuHostOfLaneMessages(context.neighbours, host); });
    wiringReadLanes(state);  // the baseline: nothing is told
    testsupport::writeFile(root + "/repo-app/20260102-0900-agent3-a.md", "body");
    wiringReadLanes(state);
    ASSERT_TRUE(hubtest::waitUntil([&] { return heard->senders.size() == 1; }));
    EXPECT_EQ(heard->senders, (std::vector<std::string>{"agent3"}));
    // The review drain's hand-over is a drop with the item's identifier.
    qevkit::QevNotifyQueue::Item item;
    item.id = "r7";
    vantorel::ivuDropHandOver(host)(item);
    ASSERT_TRUE(hubtest::waitUntil([&] { return heard->drops.size() == 1; }));
    EXPECT_EQ(heard->drops, (std::vector<std::string>{"r7"}));
}

TEST(IvuConsoleWiring, AnIntentForDecisionsSelectsThatRoute) {
    hubtest::Hub hub;
    vantorel::AppState& state = hub.make();
    auto scheduler = std::make_shared<vantorel::QtScheduler>();
    ivukit::IvuAskSession::Collaborators c;
    c.model = "gemma4:latest";
    c.persona = [] { return ivukit::IvuPersona{}; };
    c.router = std::make_shared<const ivukit::IvuIntentRouter>(
        ivukit::IvuIntentRouter::standardDestinations(qevkit::L10n::shared()),
        [] { return std::chrono::system_clock::now(); }, qevkit::L10n::shared(), qevkit::EnglishFloor::table());
    c.length = std::make_shared<const ivukit::IvuConstantLength>(ivukit::IvuResponseLength::medium);
    c.gui = scheduler.get();
    c.worker = [](std::function<void()> task) { task(); };
    c.now = [] { return std::chrono::system_clock::now(); };
    c.language = [] { return qevkit::AppLocale::en; };
    auto ask = std::make_shared<ivukit::IvuAskSession>(std::move(c));

    vantorel::IvuConsole::Parts parts;
    parts.home = hub.home();
    parts.assistantHome = vantorel::ivuAssistantHome(testsupport::TestEnv::current().paths.supportFolder);
    parts.pid = ::getpid();
    parts.clock = std::make_shared<qevkit::SystemClock>();
    parts.scheduler = scheduler;
    parts.worker = [](std::function<void()> task) { task(); };
    parts.ask = ask;
    ivukit::IvuSwitchboard board(scheduler);
    parts.switchboard = &board;
    vantorel::IvuConsole console(std::move(parts));
    int broughtForward = 0;
    console.attach(vantorel::ivuConsoleAttachment(state, [&] { ++broughtForward; }));

    // The application's decisions reach the sheet, counted once scanned.
    const auto sheet = console.context()->factSheet("what did we decide?");
    ASSERT_TRUE(sheet.console);
    EXPECT_TRUE(sheet.console->decisions.empty());
    EXPECT_EQ(sheet.console->decisionsTracked, std::nullopt);

    ask->ask("open decisions", false);
    EXPECT_EQ(state.navigation().sidebarSelection(), vantorel::SidebarItem::decisions);
    EXPECT_EQ(broughtForward, 1);
    // A name that is not a route opens nothing.
    ask->onOpen("settings");
    EXPECT_EQ(broughtForward, 1);
}

}  // namespace
