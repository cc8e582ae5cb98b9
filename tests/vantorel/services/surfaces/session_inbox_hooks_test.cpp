#include "vantorel/services/surfaces/session_inbox_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "qevkit/surfaces/paths/surface_paths.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

using namespace hubtest;
using nlohmann::json;

// The hub surfaces a new review into the inbox of every watch root and the
// global one, and the user's acknowledgement consumes them.
TEST(SessionInboxHooks, ANewReviewReachesEveryInboxAndTheAckConsumesIt) {
    const std::string alpha = makeRoot("alpha");
    const std::string beta = makeRoot("beta");
    vantorel::AgentPlatformWrites platformWrites;  // outlives the hub
    Hub hub;
    hub.configure([&](qevkit::QevConfig& c) {
        c.watchRoots = {alpha, beta};
        c.sessionInjectEnabled = true;
    });
    const auto& paths = testsupport::TestEnv::current().paths;
    writeRecord(alpha, {.id = "qev_old", .findings = {{}}});
    auto& state = hub.make([&](vantorel::HubContext& c) {
        vantorel::installSessionInbox(c.neighbours, qevkit::QevSessionInject::Places::of(paths), c.clock,
                                      vantorel::agentPlatformSurfaces(), &platformWrites);
    });
    auto refresh = [&] {
        bool done = false;
        state.refreshQev([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    };
    refresh();  // the first scan only marks what is there
    const std::string global = qevkit::SurfacePaths::under(paths.supportFolder).sessionInjectFolder;
    EXPECT_FALSE(std::filesystem::exists(global + "/active.json"));

    std::filesystem::create_directories(alpha + "/.cursor");  // a Cursor project takes its rule file too
    writeRecord(alpha, {.id = "qev_new", .findings = {{.title = "Off by one"}}});
    refresh();
    for (const auto& inbox : {alpha + "/.qev/inbox", beta + "/.qev/inbox", global}) {
        SCOPED_TRACE(inbox);
        json record = json::parse(testsupport::readFile(inbox + "/active.json"));
        EXPECT_EQ(record["id"], "qev_new");
        EXPECT_EQ(record["consumed"], false);
        EXPECT_NE(testsupport::readFile(inbox + "/QEV_LIVE_FINDINGS.md").find("Off by one"), std::string::npos);
    }

    platformWrites.waitForDone();
    EXPECT_NE(testsupport::readFile(alpha + "/.cursor/rules/qev-findings.mdc").find("Off by one"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(beta + "/.cursor"));

    state.ackQev({"qev_new"});
    platformWrites.waitForDone();
    for (const auto& inbox : {alpha + "/.qev/inbox", beta + "/.qev/inbox", global}) {
        SCOPED_TRACE(inbox);
        json record = json::parse(testsupport::readFile(inbox + "/active.json"));
        EXPECT_EQ(record["consumed"], true);
        EXPECT_EQ(record["consumed_by"], "vantorel-ack");
    }
    EXPECT_EQ(testsupport::readFile(alpha + "/QEV_LIVE_FINDINGS.md"),
              qevkit::QevSessionInject::consumedText("qev_new"));
    // Taken back on the writer thread, after the inject, while still fresh.
    EXPECT_FALSE(std::filesystem::exists(alpha + "/.cursor/rules/qev-findings.mdc"));
}

// The platforms' writes leave the GUI thread at once and run on one writer
// thread, one at a time, in the order asked.
TEST(SessionInboxHooks, PlatformWritesRunOffTheGuiThreadOneAtATimeInOrder) {
    std::mutex lock;
    std::vector<std::string> calls;
    std::set<std::thread::id> threads;
    int inside = 0, mostInside = 0;
    std::promise<void> open;
    const std::shared_future<void> opened = open.get_future().share();
    auto enter = [&](const std::string& call) {
        {
            std::lock_guard held(lock);
            mostInside = std::max(mostInside, ++inside);
        }
        // Held until the caller has asked for all three: a write made in
        // place would hold the caller too.
        const bool waited = opened.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        std::lock_guard held(lock);
        calls.push_back(waited ? call : call + " (in place)");
        threads.insert(std::this_thread::get_id());
        --inside;
    };
    qevkit::QevSessionInject::PlatformSurfaces inner;
    inner.fanOut = [&](const std::string& markdown, const json&, const std::string& root, const std::string&) {
        enter("inject " + markdown + " " + root);
    };
    inner.clearInject = [&](const std::string& root, const std::string&) { enter("clear " + root); };
    {
        vantorel::AgentPlatformWrites writes;
        const auto posted = writes.offTheGuiThread(inner);
        std::string markdown = "md";
        posted.fanOut(markdown, json::object(), "/w/a", "/w");
        markdown = "changed after the call";
        posted.clearInject("/w/a", "/w");
        posted.fanOut("md2", json::object(), "/w/b", "/w");
        open.set_value();
        writes.waitForDone();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"inject md /w/a", "clear /w/a", "inject md2 /w/b"}));
    EXPECT_EQ(mostInside, 1);
    EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
}

}  // namespace
