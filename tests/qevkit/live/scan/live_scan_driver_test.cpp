// Whole scans over the agents' stores laid out in the test's home, on real
// git repositories with changed files: sessions, attribution, collisions,
// unreadable stores, and what a scan reads again.
#include <gtest/gtest.h>
#include <filesystem>

#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/git/git_workspace_cache.h"
#include "qevkit/live/readers/surface_readers.h"
#include "qevkit/live/scan/live_scan_driver.h"
#include "support/live/live_fixture_home.h"
#include "support/live/livescan_test_support.h"
#include "support/test_env.h"

using livescantest::kNow;
using qevkit::AgentSurfaceKind;
using qevkit::CollisionSeverity;
using qevkit::LiveMonitor;
using qevkit::LiveScanDriver;
using qevkit::LiveSession;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Returns git's own spelling of a repository's top folder, which the expectations use instead of
// the path the test built. Trailing newlines are cut, and output made only of newlines becomes
// empty because npos + 1 wraps to zero.
std::string topLevel(const std::string& repo) {
    std::string root = livetest::git(repo, {"rev-parse", "--show-toplevel"});
    return root.erase(root.find_last_not_of('\n') + 1);
}

// Each test starts from a home holding every agent's fixture stores and two real repositories with
// uncommitted changes. The main repository's name contains a space, which the fixtures see
// percent-encoded through @REPO_URI@.
class LiveScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::TestEnv::current().home;
        repo = home + "/work/my app";
        livetest::makeAppRepository(repo);
        // Together with the removed build.log and the two notes and out files below, these make
        // the five changed paths that every session in this repository reports as touched.
        testsupport::writeFile(repo + "/src/parser.c", "int parse(int n);\n");
        testsupport::writeFile(repo + "/src/lexer.c", "int lex(int c);\n");
        fs::remove(repo + "/build.log");
        testsupport::writeFile(repo + "/notes/left.md", "- handle empty input\n");
        testsupport::writeFile(repo + "/out/make.txt", "ok\n");
        livetest::installFixtureHome(home,
                                     {{"@REPO@", repo}, {"@REPO_URI@", home + "/work/my%20app"}, {"@HOME@", home}});

        // A second repository, where two sessions of a custom agent work on
        // different files.
        tools = home + "/work/tools";
        // Modifying a.txt and c.txt and deleting b.txt gives the tools repository three changed
        // paths.
        livetest::makeRepository(tools, {{"a.txt", "a\n"}, {"b.txt", "b\n"}, {"c.txt", "c\n"}});
        testsupport::writeFile(tools + "/a.txt", "A\n");
        fs::remove(tools + "/b.txt");
        testsupport::writeFile(tools + "/c.txt", "C\n");
        logs = home + "/agent-logs";
        // s-one edits a.txt. s-two's shell command removes b.txt and would create a marker in
        // home, which later shows that transcript commands are parsed, never executed.
        testsupport::writeFile(logs + "/tools/s-one.jsonl", livescantest::claudeEdit(tools, "a.txt"));
        testsupport::writeFile(logs + "/tools/s-two.jsonl",
                               livescantest::claudeBash(tools, "rm -f b.txt && touch '" + home + "/ran-by-scan'"));

        // Every file outside .git is stamped with kNow, the manual clock's time, so each session
        // counts as active.
        for (const auto& e : fs::recursive_directory_iterator(home))
            if (e.path().string().find("/.git") == std::string::npos) livetest::setMtime(e.path().string(), kNow);

        // Sets the Claude projects folder, the home holding the other agents' stores, and one
        // extra root labelled Custom. The transcript reader is shared, so its counters can be
        // compared across scans.
        monitor.providerDir = home + "/.claude/projects";
        monitor.homeDirectory = home;
        monitor.extraRoots = {{logs, "Custom"}};
        monitor.transcripts = std::make_shared<qevkit::LiveTranscriptReader>();
        monitor.attribution = std::make_shared<qevkit::TranscriptPathAttributor>();
    }

    // A new driver is built each time, but the git cache, runner and clock are members, so a
    // second scan can be answered from the cache.
    qevkit::LiveScanReport scan() { return LiveScanDriver(monitor, git, clock).scan(); }

    // Finds the first session whose transcript file name matches. Sessions without a transcript
    // path are skipped, and nullptr means none matched.
    static const LiveSession* byFile(const qevkit::LiveScanReport& r, const std::string& file) {
        for (const auto& s : r.sessions)
            if (s.transcriptPath && fs::path(*s.transcriptPath).filename() == file) return &s;
        return nullptr;
    }

    std::string home, repo, tools, logs;
    qevkit::ManualClock clock{kNow};
    // Declared before git, which is constructed from it, so member order sets it up first; it
    // records every git request for the lock check.
    livescantest::RecordingRunner runner{testsupport::TestEnv::current().home};
    qevkit::GitWorkspaceCache git{runner, clock};
    LiveMonitor monitor;
};

// Transcript file names from the fixture; each session's laneID is the name without .jsonl.
const char* kClaudeA = "5b7e2c41-8d3f-4a61-9e0b-2f4c6a8d1e01.jsonl";
const char* kClaudeB = "c2d9a7e3-41b0-4f7e-8a55-7d3e9b1c0f02.jsonl";

}  // namespace

TEST_F(LiveScanTest, EveryStoreBecomesSessionsAndCollisions) {
    auto report = scan();
    // Every store in the fixture home can be listed, so nothing is reported unreadable.
    EXPECT_TRUE(report.unreadableRoots.empty());
    const std::string root = topLevel(repo), toolsRoot = topLevel(tools);

    struct Expected {
        std::string file, surface, project, cwd;
        std::optional<std::string> gitRoot;
        std::string branch, role, laneID;
        bool unmeasured;
        std::int64_t touched;
        std::vector<std::string> attributed;
    };
    // Sessions in the main repository report five touched paths, the changes made in SetUp, and
    // tools sessions report three. The laneID's first eight characters are its sessionShort.
    const Expected expected[] = {
        // Claude Code: git's branch wins over the transcript's; each session
        // is attributed the changed files its own tool calls touched.
        {kClaudeA,
         "Claude Code",
         "my app",
         repo,
         root,
         "main",
         "user",
         "5b7e2c41-8d3f-4a61-9e0b-2f4c6a8d1e01",
         false,
         5,
         {"build.log", "notes/left.md", "out/make.txt", "src/parser.c"}},
        {kClaudeB,
         "Claude Code",
         "src",
         repo + "/src",
         root,
         "main",
         "user",
         "c2d9a7e3-41b0-4f7e-8a55-7d3e9b1c0f02",
         false,
         5,
         {"src/lexer.c", "src/parser.c"}},
        {"rollout-2025-06-01T10-02-00-0197a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b.jsonl",
         "Codex",
         "my app",
         repo,
         root,
         "main",
         "codex_cli_rs",
         "0c1d2e3f4a5b",
         false,
         5,
         {}},
        {"aichat-7.json", "Cursor", "my app", repo, root, "main", "cursor", "aichat-7", false, 5, {}},
        {"composer-3e1a.json", "Cursor", "my app", repo, root, "main", "cursor", "composer-3e1a", false, 5, {}},
        {"chat-2025-06-01T10-03.json",
         "Gemini",
         "my app",
         repo,
         root,
         "main",
         "gemini",
         "chat-2025-06-01T10-03",
         false,
         5,
         {}},
        {"ses_6b1f0c2a9d3e.json",
         "OpenCode",
         "my app",
         repo,
         root,
         "main",
         "opencode",
         "ses_6b1f0c2a9d3e",
         false,
         5,
         {}},
        // Outside any repository: measured clean, nothing attributed.
        {"ses_0a9e8d7c6b5f.json",
         "OpenCode",
         "home",
         home,
         std::nullopt,
         "-",
         "opencode",
         "ses_0a9e8d7c6b5f",
         false,
         0,
         {}},
        // A local model's log folder: presence only, never measured.
        {"server.log",
         "Ollama",
         "home",
         home,
         std::nullopt,
         "-",
         "local-model-presence",
         "ollama-presence",
         true,
         0,
         {}},
        // The extra root is read like the projects folder, with attribution.
        {"s-one.jsonl", "Custom", "tools", tools, toolsRoot, "main", "assistant", "s-one", false, 3, {"a.txt"}},
        {"s-two.jsonl", "Custom", "tools", tools, toolsRoot, "main", "assistant", "s-two", false, 3, {"b.txt"}},
    };
    // The fixture holds two Ollama logs, yet the surface yields a single session.
    std::size_t ollama = 0;
    for (const auto& s : report.sessions) ollama += s.surface == "Ollama";
    EXPECT_EQ(ollama, 1u);
    EXPECT_EQ(report.sessions.size(), std::size(expected));
    for (const auto& e : expected) {
        const LiveSession* s = byFile(report, e.file);
        if (!s && e.surface == "Ollama") s = byFile(report, "server-1.log");  // same date: the first listed
        ASSERT_TRUE(s) << e.file;
        EXPECT_EQ(s->surface, e.surface) << e.file;
        EXPECT_EQ(s->project, e.project) << e.file;
        EXPECT_EQ(s->cwd, e.cwd) << e.file;
        EXPECT_EQ(s->gitRoot, e.gitRoot) << e.file;
        EXPECT_EQ(s->branch, e.branch) << e.file;
        EXPECT_EQ(s->lastRole, e.role) << e.file;
        EXPECT_EQ(s->laneID, e.laneID) << e.file;
        EXPECT_EQ(s->sessionShort, e.laneID.substr(0, 8)) << e.file;
        EXPECT_TRUE(s->isActive) << e.file;
        EXPECT_EQ(s->dirtyUnmeasured, e.unmeasured) << e.file;
        EXPECT_EQ(s->filesTouched, e.touched) << e.file;
        EXPECT_EQ(static_cast<std::int64_t>(s->dirtyPaths.size()), e.touched) << e.file;
        EXPECT_EQ(s->attributedDirtyPaths, e.attributed) << e.file;
        EXPECT_EQ(s->lastActivity, kNow) << e.file;
        ASSERT_TRUE(s->continuityProject) << e.file;
        // The continuity label is the git root's folder name, or "home" for a session outside any
        // repository.
        EXPECT_EQ(s->continuityProject->label, e.gitRoot ? fs::path(*e.gitRoot).filename().string() : "home") << e.file;
    }
    // A Codex session's id joins the surface and laneID with "|", while a Claude session's id is
    // its transcript path.
    EXPECT_EQ(byFile(report, "rollout-2025-06-01T10-02-00-0197a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b.jsonl")->id,
              "Codex|0c1d2e3f4a5b");
    EXPECT_EQ(byFile(report, kClaudeA)->id, monitor.providerDir + "/-repo-app/" + kClaudeA);
    // Commands in transcripts are read, never run.
    EXPECT_FALSE(fs::exists(home + "/ran-by-scan"));
    EXPECT_FALSE(fs::exists(tools + "/b.txt"));

    // Both Claude sessions changed src/parser.c: hard. The custom agent's
    // two sessions only share their repository: soft.
    auto collisions = qevkit::CollisionEngine::detect(report.sessions);
    ASSERT_EQ(collisions.size(), 2u);
    EXPECT_EQ(collisions[0].gitRoot, root);
    EXPECT_EQ(collisions[0].severity, CollisionSeverity::hard);
    EXPECT_EQ(collisions[0].sessionCount, 7);
    EXPECT_EQ(collisions[0].overlappingPaths, std::vector<std::string>{"src/parser.c"});
    EXPECT_EQ(collisions[0].detail(),
              "7 active sessions share git root " + root + ". Transcript-attributed dirty path overlap: src/parser.c");
    EXPECT_EQ(collisions[1].gitRoot, toolsRoot);
    EXPECT_EQ(collisions[1].severity, CollisionSeverity::soft);
    // Custom sessions are identified by their transcript paths, as the two ids here show.
    EXPECT_EQ(collisions[1].sessionIds,
              (std::vector<std::string>{logs + "/tools/s-one.jsonl", logs + "/tools/s-two.jsonl"}));
    EXPECT_EQ(collisions[1].detail(),
              "2 active sessions share git root " + toolsRoot + ". No per-session dirty-path overlap is proven.");

    // Every git run of the scan left the index lock alone.
    ASSERT_GT(runner.count(), 0u);
    // Only the first argument is checked, which is where git requires global options such as this
    // one.
    for (const auto& r : runner.requests()) EXPECT_EQ(r.arguments.front(), "--no-optional-locks");
}

TEST_F(LiveScanTest, SecondScanReadsOnlyWhatWasAppended) {
    auto first = scan();
    ASSERT_FALSE(first.sessions.empty());

    // Nothing changed: no transcript is opened or read, and git answers
    // come from the cache.
    auto before = monitor.transcripts->counters();
    std::size_t gitRuns = runner.count();
    EXPECT_EQ(scan(), first);
    EXPECT_EQ(monitor.transcripts->counters().bytesRead, before.bytesRead);
    EXPECT_EQ(monitor.transcripts->counters().opens, before.opens);
    EXPECT_EQ(runner.count(), gitRuns);

    // The agent edits the token header: the next scan reads the appended
    // line (with the 64 bytes before it, to see that it was appended) and
    // the transcript's tail for its metadata, nothing else.
    const std::string path = monitor.providerDir + "/-repo-app-other/" + kClaudeB;
    const std::string line = livescantest::claudeEdit(repo + "/src", "token.h");
    testsupport::writeFile(repo + "/src/token.h", "typedef int token_t;\n");
    testsupport::writeFile(path, testsupport::readFile(path) + line);
    // Both the transcript's time and the clock move five seconds, so the file looks changed and
    // the session stays active.
    livetest::setMtime(path, kNow + 5s);
    clock.advance(5s);
    before = monitor.transcripts->counters();
    auto second = scan();
    auto size = fs::file_size(path);
    auto read = monitor.transcripts->counters().bytesRead - before.bytesRead;
    // Bytes read equal the appended line, plus the 64 bytes before it, plus the tail window capped
    // at the file's size. A file smaller than claudeTailWindow would be counted whole once more.
    EXPECT_EQ(read, line.size() + 64 + std::min<std::uint64_t>(size, LiveMonitor::claudeTailWindow));
    // token.h joins the attribution, and the list stays sorted.
    EXPECT_EQ(byFile(second, kClaudeB)->attributedDirtyPaths,
              (std::vector<std::string>{"src/lexer.c", "src/parser.c", "src/token.h"}));
    EXPECT_EQ(second.sessions.front().transcriptPath, path);  // now the newest
}

TEST_F(LiveScanTest, WindowsUnreadableStoresAndCaps) {
    const std::string a = monitor.providerDir + "/-repo-app/" + kClaudeA;
    const std::string b = monitor.providerDir + "/-repo-app-other/" + kClaudeB;
    // Thirty minutes old is still offered but inactive; seventy minutes drops the session from the
    // report.
    livetest::setMtime(a, kNow - 30min);  // inactive
    livetest::setMtime(b, kNow - 70min);  // too old to offer
    // Two stores that exist but cannot be listed (files where folders belong).
    fs::remove_all(home + "/.cursor/projects");
    testsupport::writeFile(home + "/.cursor/projects", "");
    testsupport::writeFile(home + "/.config/gemini", "");
    auto report = scan();

    const LiveSession* inactive = byFile(report, kClaudeA);
    ASSERT_TRUE(inactive);
    EXPECT_FALSE(inactive->isActive);
    // An inactive session's dirty state is not measured, so its paths and touched count are empty,
    // though its git root is still found.
    EXPECT_TRUE(inactive->dirtyUnmeasured);
    EXPECT_TRUE(inactive->dirtyPaths.empty());
    EXPECT_TRUE(inactive->attributedDirtyPaths.empty());
    EXPECT_EQ(inactive->filesTouched, 0);
    EXPECT_EQ(inactive->branch, "main");  // from the transcript
    EXPECT_EQ(inactive->gitRoot, topLevel(repo));
    EXPECT_FALSE(byFile(report, kClaudeB));
    EXPECT_EQ(report.sessions.back().transcriptPath, a);  // the oldest last

    // One record per path, the surface that met it first, sorted by path.
    ASSERT_EQ(report.unreadableRoots.size(), 2u);
    EXPECT_EQ(report.unreadableRoots[0].path, home + "/.config/gemini");
    EXPECT_EQ(report.unreadableRoots[0].surface, "Gemini");
    EXPECT_EQ(report.unreadableRoots[1].path, home + "/.cursor/projects");
    EXPECT_EQ(report.unreadableRoots[1].surface, "Cursor");

    // Even a cap of zero keeps one session, the newest: s-one, moved a second ahead of the rest.
    monitor.maxSessions = 0;
    livetest::setMtime(logs + "/tools/s-one.jsonl", kNow + 1s);
    auto capped = scan();
    ASSERT_EQ(capped.sessions.size(), 1u);
    EXPECT_EQ(capped.sessions[0].transcriptPath, logs + "/tools/s-one.jsonl");
}

TEST_F(LiveScanTest, ProjectsFolderIsReadOnce) {
    // Wraps the standard readers to record each walkJSONL call below the projects folder as the
    // surface plus the relative root, then delegates unchanged.
    class Counting final : public qevkit::LiveSurfaceReaders {
    public:
        using LiveSurfaceReaders::LiveSurfaceReaders;
        std::vector<std::string> roots;
        void walkJSONL(const std::string& root, const std::string& surface, qevkit::TimePoint cutoff,
                       AgentSurfaceKind kind, int depth, Candidates& into, UnreadableRoots& unreadable,
                       bool filesOnly) override {
            if (root.starts_with(monitorDir)) roots.push_back(surface + " " + root.substr(monitorDir.size()));
            LiveSurfaceReaders::walkJSONL(root, surface, cutoff, kind, depth, into, unreadable, filesOnly);
        }
        std::string monitorDir;
    };
    // The projects folder and each of its two project folders are walked exactly once; sorting
    // first makes the walk order irrelevant.
    const std::vector<std::string> once{"Claude Code ", "Claude Code /-repo-app", "Claude Code /-repo-app-other"};
    // With built-in surfaces on or off, and extra roots cleared, the projects folder is walked
    // either way; when they are off, only Claude Code remains.
    for (bool builtin : {true, false}) {
        monitor.includeBuiltinSurfaces = builtin;
        monitor.extraRoots.clear();
        Counting readers(monitor);
        readers.monitorDir = monitor.providerDir;
        auto report = LiveScanDriver(monitor, git, clock, readers).scan();
        auto sorted = readers.roots;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, once) << builtin;
        std::set<std::string> surfaces;
        for (const auto& s : report.sessions) surfaces.insert(s.surface);
        // Six surfaces show up with built-ins on: Claude Code, Codex, Cursor, Gemini, OpenCode and
        // Ollama.
        EXPECT_EQ(surfaces.size(), builtin ? 6u : 1u) << builtin;
    }
}

TEST_F(LiveScanTest, BuildingOneSession) {
    LiveScanDriver driver(monitor, git, clock);
    // Sessions last seen before this cutoff, twenty minutes before kNow, count as inactive unless
    // their agent lists them as active.
    const auto activeCutoff = kNow - 20min;
    using C = LiveMonitor::RawCandidate;
    using M = LiveMonitor::TailMeta;

    // Listed active by its agent two hours after it last wrote: active, and
    // measured without a last-activity time.
    auto forced = driver.session(C{home + "/.grok/sessions/p/g1", kNow - 2h, "Grok", AgentSurfaceKind::grokSessions,
                                   M{tools, "-", "grok-4"}, true, "g1", tools, "Tidy"},
                                 activeCutoff);
    // The candidate's active flag overrides its two-hour age, and it is measured against the tools
    // repository's three changes.
    EXPECT_TRUE(forced.isActive);
    EXPECT_FALSE(forced.dirtyUnmeasured);
    EXPECT_EQ(forced.filesTouched, 3);
    EXPECT_TRUE(forced.attributedDirtyPaths.empty());  // Grok has no transcript to attribute from
    // Grok ids join the surface and the candidate's lane id with "|".
    EXPECT_EQ(forced.id, "Grok|g1");
    EXPECT_EQ(forced.laneID, "g1");
    EXPECT_EQ(forced.sessionShort, "g1");
    EXPECT_EQ(forced.branch, "main");

    // No metadata anywhere: the fixed fallbacks.
    testsupport::writeFile(home + "/blank/x.y.jsonl", "not json\n");
    // Its one line is not JSON, so no metadata comes from it; at twenty-five minutes old it falls
    // past the cutoff.
    auto bare = driver.session(C{home + "/blank/x.y.jsonl", kNow - 25min, "Custom", AgentSurfaceKind::customJSONL},
                               activeCutoff);
    EXPECT_EQ(bare.cwd, home);
    EXPECT_EQ(bare.branch, "-");
    EXPECT_EQ(bare.lastRole, "?");
    // The lane id is the file name without its last extension: x.y.jsonl gives x.y.
    EXPECT_EQ(bare.laneID, "x.y");
    EXPECT_EQ(bare.id, home + "/blank/x.y.jsonl");
    EXPECT_FALSE(bare.isActive);
    // With no metadata and no readable file, the candidate's last field supplies lastRole.
    EXPECT_EQ(driver
                  .session(C{home + "/nothing.jsonl", kNow, "Codex", AgentSurfaceKind::codexRollout, std::nullopt,
                             false, std::nullopt, std::nullopt, "codex"},
                           activeCutoff)
                  .lastRole,
              "codex");

    // Two readers offering one file: the later time wins; on a tie the first.
    const C first{"/p", kNow, "One"}, later{"/p", kNow + 1s, "Two"}, tie{"/p", kNow, "Three"}, other{"/q", kNow, "Q"};
    // Duplicates are merged by path: /p keeps the later-timed candidate, Two, in the position
    // where /p first appeared, ahead of Q.
    auto kept = LiveScanDriver::deduplicated({first, other, later, tie});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].surface, "Two");
    EXPECT_EQ(kept[1].surface, "Q");
    // On equal times the first candidate offered, One, is kept.
    EXPECT_EQ(LiveScanDriver::deduplicated({first, tie})[0].surface, "One");
}
