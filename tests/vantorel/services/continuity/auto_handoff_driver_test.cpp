// The automatic handoff through the hub: the live loop's consideration,
// manual and quit handoffs, and a failed write tried again.
#include "vantorel/services/continuity/auto_handoff_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// Active sessions in `count` projects /w/app0, /w/app1, ...; their
// continuity projects in baton order (by label).
std::vector<qevkit::LiveSession> sessionsInProjects(int count) {
    std::vector<qevkit::LiveSession> sessions;
    for (int p = 0; p < count; ++p)
        sessions.push_back(activeSession("s" + std::to_string(p), "/w/app" + std::to_string(p)));
    std::ranges::sort(sessions, {}, [](const qevkit::LiveSession& s) { return s.continuityProject->label; });
    return sessions;
}

bool anyTemporaryBelow(const std::string& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".")) return true;
    return false;
}

// The project's files as one quit leaves them: one baton, whole, with its
// manifest, the same text as the project's latest copy, and its record.
void expectWholeProjectFiles(const qevkit::ContinuityProject& project) {
    SCOPED_TRACE(project.label);
    const std::string folder = AHS::continuityDirectory(support()) + "/" + project.id;
    const auto batons = AHS::batonHistory(project.id, AHS::continuityDirectory(support()));
    ASSERT_EQ(batons.size(), 1u);
    const std::string baton = testsupport::readFile(batons.front());
    EXPECT_TRUE(baton.ends_with("continuity baton · project `" + project.id + "`\n")) << baton;
    EXPECT_EQ(testsupport::readFile(folder + "/latest.md"), baton);
    const std::string manifest = batons.front().substr(0, batons.front().size() - 3) + ".json";
    EXPECT_EQ(nlohmann::json::parse(testsupport::readFile(manifest)).value("version", ""), "0.0.9");
    EXPECT_EQ(nlohmann::json::parse(testsupport::readFile(folder + "/project.json")).value("id", ""), project.id);
}

}  // namespace

// One quit over many projects: every project's files and the room's land
// whole, with no temporary file left, and the clean-quit marker is set.
TEST(AutoHandoffDriver, AQuitOverManyProjectsLeavesEveryFileWhole) {
    hubtest::Hub hub;
    const auto sessions = sessionsInProjects(12);
    auto& state = hub.make([&](vantorel::HubContext& c) {
        c.liveScanner = [sessions] { return qevkit::LiveScanReport{sessions, {}}; };
    });
    ASSERT_TRUE(handoffLivePassed(state));
    // The pass's own handoff writes, then prunes, on the pool: the folders
    // are cleared once both are over.
    ASSERT_TRUE(hubtest::waitUntil([&] { return state.handoff().lastAutoHandoffAt().has_value(); }));
    state.workers().waitForDone();
    fs::remove_all(AHS::continuityDirectory(support()));
    fs::remove_all(AHS::handoffsDirectory(support()));
    hub.defaults.set("vlCleanQuit", false);

    state.autoHandoff().startQuitHandoff();
    ASSERT_TRUE(state.autoHandoff().finishQuitHandoff(std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    EXPECT_FALSE(state.handoff().lastAutoHandoffError().has_value());
    EXPECT_TRUE(hub.defaults.boolean("vlCleanQuit").value_or(false));
    for (const auto& s : sessions) expectWholeProjectFiles(*s.continuityProject);
    const std::string room = testsupport::readFile(AHS::handoffsDirectory(support()) + "/latest.md");
    EXPECT_FALSE(room.empty());
    const auto roomBatons = AHS::batonHistory("room", AHS::continuityDirectory(support()));
    ASSERT_EQ(roomBatons.size(), 1u);
    EXPECT_EQ(testsupport::readFile(roomBatons.front()), room);
    EXPECT_FALSE(anyTemporaryBelow(AHS::continuityDirectory(support())));
    EXPECT_FALSE(anyTemporaryBelow(AHS::handoffsDirectory(support())));
}

// A project whose folder cannot be made stops the projects after it, as a
// write of each in turn did: those before it land whole, the failure is
// the pass's, and nothing is left half made.
TEST(AutoHandoffDriver, AProjectThatCannotBeWrittenStopsThoseAfterIt) {
    hubtest::Hub hub;
    const auto sessions = sessionsInProjects(5);
    auto& state = hub.make([&](vantorel::HubContext& c) {
        c.liveScanner = [sessions] { return qevkit::LiveScanReport{sessions, {}}; };
    });
    ASSERT_TRUE(handoffLivePassed(state));
    // The pass's own handoff writes, then prunes, on the pool: the folders
    // are cleared once both are over.
    ASSERT_TRUE(hubtest::waitUntil([&] { return state.handoff().lastAutoHandoffAt().has_value(); }));
    state.workers().waitForDone();
    fs::remove_all(AHS::continuityDirectory(support()));
    // A file where the third project's folder goes.
    testsupport::writeFile(AHS::continuityDirectory(support()) + "/" + sessions[2].continuityProject->id, "in the way");

    state.autoHandoff().startQuitHandoff();
    ASSERT_TRUE(state.autoHandoff().finishQuitHandoff(std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    EXPECT_TRUE(state.handoff().lastAutoHandoffError().has_value());
    expectWholeProjectFiles(*sessions[0].continuityProject);
    expectWholeProjectFiles(*sessions[1].continuityProject);
    for (std::size_t p = 3; p < sessions.size(); ++p)
        EXPECT_FALSE(fs::exists(AHS::continuityDirectory(support()) + "/" + sessions[p].continuityProject->id));
    EXPECT_FALSE(anyTemporaryBelow(AHS::continuityDirectory(support())));
}
