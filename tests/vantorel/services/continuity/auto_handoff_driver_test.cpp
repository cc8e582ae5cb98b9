// The automatic handoff through the hub: the live loop's consideration,
// manual and quit handoffs, and a failed write tried again.
#include "vantorel/services/continuity/auto_handoff_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "qevkit/continuity/handoff/auto_handoff_service.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/state/continuity/handoff_state.h"

namespace fs = std::filesystem;
namespace AHS = qevkit::AutoHandoffService;

namespace {

std::string support() { return testsupport::TestEnv::current().paths.supportFolder; }

qevkit::LiveSession activeSession(const std::string& id, const std::string& cwd) {
    qevkit::LiveSession s;
    s.id = id;
    s.sessionShort = id;
    s.laneID = id;
    s.project = fs::path(cwd).filename();
    s.cwd = cwd;
    s.gitRoot = cwd;
    s.surface = "claude";
    s.branch = "main";
    s.isActive = true;
    s.lastActivity = std::chrono::system_clock::now();
    s.continuityProject = qevkit::ContinuityProject::make(cwd + "/.git", cwd);
    return s;
}

// The live scan finds session s1 active in /w/app.
void oneActiveSessionInApp(vantorel::HubContext& c) {
    c.liveScanner = [] { return qevkit::LiveScanReport{{activeSession("s1", "/w/app")}, {}}; };
}

// One live pass, published.
bool handoffLivePassed(vantorel::AppState& state) {
    bool refreshed = false;
    state.refreshLive(false, [&] { refreshed = true; });
    return hubtest::waitUntil([&] { return refreshed; });
}

}  // namespace

TEST(AutoHandoffDriver, EveryLivePassConsidersAHandoff) {
    hubtest::Hub hub;
    auto& state = hub.make([](vantorel::HubContext& c) {
        c.liveScanner = [] { return qevkit::LiveScanReport{{activeSession("s1", "/w/app")}, {}}; };
    });
    bool done = false;
    state.refreshLive(false, [&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done && state.handoff().lastAutoHandoffAt().has_value(); }));
    const std::string latest = testsupport::readFile(AHS::handoffsDirectory(support()) + "/latest.md");
    EXPECT_NE(latest.find("## Projects (1)\n- **app**"), std::string::npos) << latest;
    const std::string root = AHS::continuityDirectory(support());
    const auto project = qevkit::ContinuityProject::make(std::string("/w/app/.git"), "/w/app");
    EXPECT_EQ(AHS::batonHistory("room", root).size(), 1u);
    ASSERT_EQ(AHS::batonHistory(project.id, root).size(), 1u);
    EXPECT_TRUE(fs::exists(root + "/" + project.id + "/project.json"));
    EXPECT_FALSE(state.handoff().handoffHistory().empty());

    // The next pass, nothing changed within the interval: nothing written.
    const auto first = *state.handoff().lastAutoHandoffAt();
    done = false;
    state.refreshLive(false, [&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    EXPECT_EQ(state.handoff().lastAutoHandoffAt(), first);
    EXPECT_FALSE(fs::exists(AHS::handoffsDirectory(support()) + "/latest-1.md"));
}

TEST(AutoHandoffDriver, AFailedWriteIsShownAndTriedAgain) {
    hubtest::Hub hub;
    auto& state = hub.make();
    testsupport::writeFile(AHS::handoffsDirectory(support()), "a file where the folder goes");
    bool done = false;
    state.maybeAutoHandoff("manual", [&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    EXPECT_TRUE(state.handoff().lastAutoHandoffError().has_value());
    EXPECT_FALSE(state.handoff().lastAutoHandoffAt().has_value());

    fs::remove(AHS::handoffsDirectory(support()));
    done = false;
    state.maybeAutoHandoff("live-poll", [&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    EXPECT_FALSE(state.handoff().lastAutoHandoffError().has_value());
    EXPECT_TRUE(state.handoff().lastAutoHandoffAt().has_value());
}

TEST(AutoHandoffDriver, QuitLeavesTheCleanQuitMarkerOnlyWhenItMayWrite) {
    for (bool allowed : {true, false}) {
        hubtest::Hub hub;
        qevkit::AutoHandoffConfig config;
        config.autoEnabled = false;
        config.writeOnQuit = allowed;
        config.save(hub.defaults);
        auto& state = hub.make();
        state.maybeAutoHandoff("quit");
        EXPECT_EQ(hub.defaults.boolean("vlCleanQuit").value_or(false), allowed);
        EXPECT_EQ(fs::exists(AHS::handoffsDirectory(support()) + "/latest.md"), allowed);
        fs::remove_all(support());
    }
}

TEST(AutoHandoffDriver, TheQuitHandoffGathersTheNewestSubAgentBriefs) {
    hubtest::Hub hub;
    qevkit::AutoHandoffConfig config;
    config.autoEnabled = false;  // only the quit writes
    config.writeOnQuit = true;
    config.save(hub.defaults);
    // A sub-agent "worker" of session s1, started with a prompt.
    const std::string projects = testsupport::TestEnv::current().home + "/.claude/projects/-w-app";
    const nlohmann::json call = {{"type", "assistant"},
                                 {"message",
                                  {{"content",
                                    {{{"type", "tool_use"},
                                      {"id", "toolu_7"},
                                      {"name", "Agent"},
                                      {"input", {{"prompt", "Tidy the parser"}}}}}}}}};
    testsupport::writeFile(projects + "/s1.jsonl", call.dump() + "\n");
    testsupport::writeFile(projects + "/s1/subagents/worker.meta.json",
                           R"({"toolUseId":"toolu_7","description":"Fix the parser"})");
    testsupport::writeFile(projects + "/s1/subagents/worker.jsonl", R"({"message":{"content":"Tidy the parser"}})"
                                                                    "\n");
    auto worker = activeSession("worker", "/w/app");
    worker.transcriptPath = projects + "/s1/subagents/worker.jsonl";
    auto& state = hub.make([&](vantorel::HubContext& c) {
        c.liveScanner = [worker] { return qevkit::LiveScanReport{{worker}, {}}; };
    });
    bool done = false;
    state.refreshLive(false, [&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    ASSERT_TRUE(state.autoHandoff().continuityBriefs().empty());

    // At quit no event comes back: the brief is gathered before the batons.
    state.maybeAutoHandoff("quit");
    ASSERT_TRUE(state.autoHandoff().continuityBriefs().contains("worker"));
    EXPECT_EQ(state.autoHandoff().continuityBriefs().at("worker").description, "Fix the parser");
    const auto project = qevkit::ContinuityProject::make(std::string("/w/app/.git"), "/w/app");
    // The project's baton carries it in its manifest.
    bool carried = false;
    for (const auto& entry : fs::recursive_directory_iterator(AHS::continuityDirectory(support()) + "/" + project.id))
        if (entry.is_regular_file() && testsupport::readFile(entry.path()).find("toolu_7") != std::string::npos)
            carried = true;
    EXPECT_TRUE(carried);
}

TEST(AutoHandoffDriver, HandOffBriefOfAnExchange) {
    hubtest::Hub hub;
    auto& state = hub.make(oneActiveSessionInApp);
    ASSERT_TRUE(handoffLivePassed(state));
    std::optional<std::string> text;
    state.handoffText({"ex-1", "2026-03-01T09:00:00Z", "app", "main", "user", "Finish the parser"},
                      [&](std::string t) { text = std::move(t); });
    ASSERT_TRUE(hubtest::waitUntil([&] { return text.has_value(); }));
    EXPECT_TRUE(text->starts_with("# Hand-off — app\n## Now\n- Branch: main\n- claude · s1 · ")) << *text;
    EXPECT_NE(text->find("### Body\nFinish the parser\n"), std::string::npos);
}

TEST(AutoHandoffDriver, TheQuitsWriterIsWaitedForAndItsOutcomeTakenAtTheEnd) {
    hubtest::Hub hub;
    auto& state = hub.make(oneActiveSessionInApp);
    ASSERT_TRUE(handoffLivePassed(state));
    const auto before = state.handoff().lastAutoHandoffAt();

    // Nothing started: nothing to wait for.
    EXPECT_TRUE(state.autoHandoff().finishQuitHandoff(std::chrono::steady_clock::now()));
    state.autoHandoff().startQuitHandoff();
    ASSERT_TRUE(state.autoHandoff().finishQuitHandoff(std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    // The writer's outcome is the pass's: the marker, the room's latest
    // brief, the project's baton, and the time of the write.
    EXPECT_TRUE(hub.defaults.boolean("vlCleanQuit").value_or(false));
    EXPECT_FALSE(testsupport::readFile(AHS::handoffsDirectory(support()) + "/latest.md").empty());
    const auto project = qevkit::ContinuityProject::make(std::string("/w/app/.git"), "/w/app");
    EXPECT_EQ(AHS::batonHistory(project.id, AHS::continuityDirectory(support())).size(), 1u);
    EXPECT_FALSE(state.handoff().lastAutoHandoffError().has_value());
    EXPECT_TRUE(state.handoff().lastAutoHandoffAt().has_value());
    EXPECT_NE(state.handoff().lastAutoHandoffAt(), before);
    // Taken once.
    EXPECT_TRUE(state.autoHandoff().finishQuitHandoff(std::chrono::steady_clock::now()));
}
