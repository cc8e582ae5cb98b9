// The agents' real stores laid out in the test's home, over a real git
// repository with changed files: walkers, metadata and path attribution
// end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "qevkit/live/agents/agent_surface_catalog.h"
#include "qevkit/live/readers/live_monitor.h"
#include "qevkit/live/readers/transcript_path_attributor.h"
#include "support/live/live_fixture_home.h"
#include "support/test_env.h"

using qevkit::AgentSurfaceKind;
using qevkit::LiveMonitor;
using qevkit::TranscriptPathAttributor;
namespace fs = std::filesystem;

namespace {

const qevkit::TimePoint kFixtureNow{std::chrono::seconds{1'800'000'000}};

class LiveFixtureStores : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::TestEnv::current().home;
        repo = home + "/work/my app";
        livetest::makeAppRepository(repo);
        // What the agents left: changed, deleted and new files.
        testsupport::writeFile(repo + "/src/parser.c", "int parse(int n);\n");
        testsupport::writeFile(repo + "/src/lexer.c", "int lex(int c);\n");
        testsupport::writeFile(repo + "/README.md", "# app\n\nA small parser.\n");
        // Deleting build.log leaves a tracked path gone from the working tree, so the dirty list
        // below holds a deletion alongside the changed and new files.
        fs::remove(repo + "/build.log");
        testsupport::writeFile(repo + "/notes/left.md", "- handle empty input\n");
        testsupport::writeFile(repo + "/out/make.txt", "ok\n");
        // No fixture session touches never.txt, so it is dirty but must appear in no attributed
        // list.
        testsupport::writeFile(repo + "/never.txt", "x\n");

        // The installed store files carry placeholders replaced here. For @REPO_URI@, with home
        // "/h" the repo is "/h/work/my app", find(' ') is 10, substr(1, 9) is "h/work/my", and the
        // value becomes "/h/work/my%20app". It takes the first space, so it relies on the home
        // path holding none.
        livetest::installFixtureHome(
            home,
            {{"@REPO@", repo}, {"@REPO_URI@", "/" + repo.substr(1, repo.find(' ') - 1) + "%20app"}, {"@HOME@", home}});
        // Every installed file is pinned to kFixtureNow, which puts it inside the sixty-minute
        // cutoff both tests use.
        for (const auto& e : fs::recursive_directory_iterator(home + "/.claude"))
            if (e.is_regular_file()) livetest::setMtime(e.path().string(), kFixtureNow);
        for (const auto& root : {"/.cursor", "/.config/Cursor", "/.gemini"})
            for (const auto& e : fs::recursive_directory_iterator(home + root))
                if (e.is_regular_file()) livetest::setMtime(e.path().string(), kFixtureNow);

        // providerDir is the Claude projects folder the first test lists. The reader is passed to
        // each attribution call explicitly, and its counters measure what those calls read.
        monitor.homeDirectory = home;
        monitor.providerDir = home + "/.claude/projects";
        monitor.transcripts = std::make_shared<qevkit::LiveTranscriptReader>();
        monitor.attribution = std::make_shared<TranscriptPathAttributor>();
    }

    std::string home, repo;
    LiveMonitor monitor;
    LiveMonitor::Candidates candidates;
    LiveMonitor::UnreadableRoots unreadable;
};

}  // namespace

TEST_F(LiveFixtureStores, ClaudeSessionsAreAttributedTheirOwnChangedFiles) {
    // The projects folder is read project by project, as the scan does.
    const auto cutoff = kFixtureNow - std::chrono::minutes{60};
    // On a folder it cannot list, listEntries returns nullopt and records the root in unreadable,
    // so the assert stops the test there.
    auto projects = LiveMonitor::listEntries(monitor.providerDir, "Claude Code", unreadable);
    ASSERT_TRUE(projects);
    // Each project folder is walked at depth 0 with the files-only flag false, so transcripts
    // below it are reached too.
    for (const auto& name : *projects)
        monitor.walkJSONL(monitor.providerDir + "/" + name, "Claude Code", cutoff, AgentSurfaceKind::claudeJSONL, 0,
                          candidates, unreadable, false);
    // Walk order is not fixed. The swap below moves the session whose path holds /-repo-app-other/
    // to index 1 so it lines up with expected[1].
    ASSERT_EQ(candidates.size(), 2u);
    // The session working in the repository's root first, then the one in src.
    if (candidates[0].path.find("/-repo-app-other/") != std::string::npos) std::swap(candidates[0], candidates[1]);

    // git ends its output with a newline. The erase trims all trailing '\n' so the root compares
    // as a plain path.
    std::string gitRoot = livetest::git(repo, {"rev-parse", "--show-toplevel"});
    gitRoot.erase(gitRoot.find_last_not_of('\n') + 1);
    auto dirty = livetest::porcelainPaths(repo);
    // SetUp leaves seven dirty paths: src/parser.c, src/lexer.c, README.md, build.log,
    // notes/left.md, out/make.txt and never.txt.
    EXPECT_EQ(dirty.size(), 7u);

    // Pairs a session's metadata (folder, branch, role) with the sorted dirty paths the attributor
    // must credit to it.
    struct Expected {
        LiveMonitor::TailMeta meta;
        std::vector<std::string> attributed;
    };
    const Expected expected[] = {
        // Edit, Write, and a shell line that removes and redirects; the Read
        // and the cut tool call count for nothing.
        {{repo, "main", "user"}, {"build.log", "notes/left.md", "out/make.txt", "src/parser.c"}},
        // MultiEdit and sed -i from the src folder.
        {{repo + "/src", "feature/lexer", "user"}, {"src/lexer.c", "src/parser.c"}},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& c = candidates[i];
        auto meta = monitor.tailClaudeMeta(c.path);
        ASSERT_TRUE(meta);
        EXPECT_EQ(*meta, expected[i].meta);
        // The session's own cwd is passed so that paths its transcript names relative to that
        // folder are matched against the repository-relative dirty list.
        EXPECT_EQ(
            monitor.attribution->attributedDirtyPaths(c.path, dirty, meta->cwd, gitRoot,
                                                      TranscriptPathAttributor::scanByteWindow, *monitor.transcripts),
            expected[i].attributed);
    }

    // A second pass over unchanged transcripts opens nothing.
    auto before = monitor.transcripts->counters();
    // Both the metadata tail and the attribution are asked again for unchanged files; the counters
    // below must not move.
    for (const auto& c : candidates) {
        auto meta = monitor.tailClaudeMeta(c.path);
        monitor.attribution->attributedDirtyPaths(c.path, dirty, meta->cwd, gitRoot,
                                                  TranscriptPathAttributor::scanByteWindow, *monitor.transcripts);
    }
    EXPECT_EQ(monitor.transcripts->counters().opens, before.opens);
    EXPECT_EQ(monitor.transcripts->counters().bytesRead, before.bytesRead);

    // The agent goes on: only the appended line (and its anchor) is read for
    // attribution, and its edit of the README now counts.
    const std::string line =
        R"({"type":"assistant","cwd":")" + repo +
        R"(/src","message":{"role":"assistant","content":[{"type":"tool_use","id":"toolu_03","name":"Edit","input":{"file_path":"../README.md"}}]}})"
        "\n";
    // This is the session working in src. The appended Edit names "../README.md", which resolves
    // from repo/src to README.md at the root.
    const auto& second = candidates[1];
    testsupport::writeFile(second.path, testsupport::readFile(second.path) + line);
    // The new time is later than the kFixtureNow the first pass saw, so the file reads as changed
    // while staying on the fixture clock.
    livetest::setMtime(second.path, kFixtureNow + std::chrono::seconds{5});
    before = monitor.transcripts->counters();
    EXPECT_EQ(monitor.attribution->attributedDirtyPaths(second.path, dirty, repo + "/src", gitRoot,
                                                        TranscriptPathAttributor::scanByteWindow, *monitor.transcripts),
              (std::vector<std::string>{"README.md", "src/lexer.c", "src/parser.c"}));
    // Only the appended line and 64 more bytes are read, in a single open. The paths credited
    // before are still returned, with README.md joining them.
    EXPECT_EQ(monitor.transcripts->counters().bytesRead - before.bytesRead, line.size() + 64);
    EXPECT_EQ(monitor.transcripts->counters().opens - before.opens, 1);
}

TEST_F(LiveFixtureStores, CursorAndGeminiStoresYieldTheirConversations) {
    const auto cutoff = kFixtureNow - std::chrono::minutes{60};
    // Only the Cursor and Gemini surfaces of the default catalog are walked. Cursor roots get both
    // walkers, and Gemini roots only the JSON walker.
    for (const auto& surface : qevkit::AgentSurfaceCatalog::defaultSurfaces(home)) {
        if (surface.kind != AgentSurfaceKind::cursorJSONL && surface.kind != AgentSurfaceKind::geminiProjects) continue;
        for (const auto& root : surface.roots) {
            if (surface.kind == AgentSurfaceKind::cursorJSONL)
                monitor.walkJSONL(root, surface.label, cutoff, surface.kind, 0, candidates, unreadable, false);
            monitor.walkCursorJSON(root, surface.label, cutoff, surface.kind, 0, candidates, unreadable);
        }
    }
    // The fixture stores must all be listable, so a failure here means a root was laid out
    // wrongly.
    EXPECT_TRUE(unreadable.empty());
    std::vector<std::pair<std::string, LiveMonitor::TailMeta>> found;
    // Cursor's sub-folders are also roots of their own; the scan keeps one
    // candidate per path.
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    // Sorting by path first puts duplicates next to each other, which std::unique needs to drop
    // the copies found through overlapping Cursor roots.
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const auto& a, const auto& b) { return a.path == b.path; }),
                     candidates.end());
    for (const auto& c : candidates) {
        ASSERT_TRUE(c.meta) << c.path;
        // The key joins the file name and surface label, so sorting gives a fixed order to compare
        // with the expected list.
        found.emplace_back(fs::path(c.path).filename().string() + " " + c.surface, *c.meta);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A branch of "-" means none was found, and the last field is the harness word used as role.
    const std::vector<std::pair<std::string, LiveMonitor::TailMeta>> expected{
        {"aichat-7.json Cursor", {repo, "main", "cursor"}},
        {"chat-2025-06-01T10-03.json Gemini", {repo, "-", "gemini"}},
        {"composer-3e1a.json Cursor", {repo, "-", "cursor"}},  // from its percent-encoded workspace URI
    };
    EXPECT_EQ(found, expected);
}
