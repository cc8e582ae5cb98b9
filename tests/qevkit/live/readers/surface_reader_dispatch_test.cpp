// Which reader the dispatch calls for each kind of surface, on which roots
// and in which order, over real folders.
#include <gtest/gtest.h>
#include <filesystem>

#include "qevkit/live/readers/surface_reader_dispatch.h"
#include "qevkit/live/readers/surface_readers.h"
#include "support/live/live_fixture_home.h"
#include "support/live/livescan_test_support.h"
#include "support/test_env.h"

using livescantest::kNow;
using qevkit::AgentSurfaceKind;
using qevkit::AgentSurfaceSpec;
using qevkit::LiveMonitor;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The real readers, each call written down as "<reader> <root>".
class RecordingReaders final : public qevkit::LiveSurfaceReaders {
public:
    using LiveSurfaceReaders::LiveSurfaceReaders;
    // One entry per reader call, in call order; dispatch clears the list before each scan.
    std::vector<std::string> calls;

    // The label tells a files-only walk from a full JSONL walk; the call then goes on to the real
    // walk, so into and unreadable fill as they would in a real scan.
    void walkJSONL(const std::string& root, const std::string& surface, qevkit::TimePoint cutoff, AgentSurfaceKind kind,
                   int depth, Candidates& into, UnreadableRoots& unreadable, bool filesOnly) override {
        calls.push_back(std::string(filesOnly ? "files " : "jsonl ") + root);
        LiveSurfaceReaders::walkJSONL(root, surface, cutoff, kind, depth, into, unreadable, filesOnly);
    }
    void walkCursorJSON(const std::string& root, const std::string& surface, qevkit::TimePoint cutoff,
                        AgentSurfaceKind kind, int depth, Candidates& into, UnreadableRoots& unreadable) override {
        calls.push_back("cursor " + root);
        LiveSurfaceReaders::walkCursorJSON(root, surface, cutoff, kind, depth, into, unreadable);
    }
    // All of Grok's roots arrive in one call; this override and the other gather overrides only
    // record their calls and add no candidates.
    void gatherGrok(const std::vector<std::string>& roots, const std::string&, qevkit::TimePoint, Candidates&,
                    UnreadableRoots&) override {
        std::string all;
        for (const auto& r : roots) all += " " + r;
        calls.push_back("grok" + all);
    }
    void gatherCodex(const std::string& root, const std::string&, qevkit::TimePoint, Candidates&,
                     UnreadableRoots&) override {
        calls.push_back("codex " + root);
    }
    void gatherOpenCode(const std::string& root, const std::string&, qevkit::TimePoint, Candidates&,
                        UnreadableRoots&) override {
        calls.push_back("opencode " + root);
    }
    void gatherOllama(const std::string& root, const std::string&, qevkit::TimePoint, Candidates&,
                      UnreadableRoots&) override {
        calls.push_back("ollama " + root);
    }
    void gatherGemini(const std::string& root, const std::string&, qevkit::TimePoint, Candidates&,
                      UnreadableRoots&) override {
        calls.push_back("gemini " + root);
    }
};

// Members are initialised in declaration order, so readers is built from monitor before SetUp
// runs; SetUp then sets home and the transcript reader on that same monitor object.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::TestEnv::current().home;
        monitor.homeDirectory = home;
        monitor.transcripts = std::make_shared<qevkit::LiveTranscriptReader>();
    }
    std::string dir(const std::string& relative) {
        fs::create_directories(home + "/" + relative);
        return home + "/" + relative;
    }
    // Only calls is cleared, so into and unreadable accumulate across every dispatch in one test;
    // the cutoff is one hour before kNow.
    std::vector<std::string> dispatch(const AgentSurfaceSpec& surface) {
        readers.calls.clear();
        qevkit::SurfaceReaderDispatch::scanSpec(readers, surface, kNow - 1h, into, unreadable);
        return readers.calls;
    }

    std::string home;
    LiveMonitor monitor;
    RecordingReaders readers{monitor};
    LiveMonitor::Candidates into;
    LiveMonitor::UnreadableRoots unreadable;
};

}  // namespace

TEST_F(DispatchTest, ReadersAndRootsPerKind) {
    // missing is never created, so it stands for a root that does not exist.
    const std::string a = dir("a"), b = dir("b"), missing = home + "/missing";
    using K = AgentSurfaceKind;
    // Each case gives the surface kind, its roots and the expected calls; missing roots are
    // dropped from the calls without any error record.
    struct Case {
        K kind;
        std::vector<std::string> roots;
        std::vector<std::string> calls;
    } cases[] = {
        {K::grokSessions, {missing, a, b}, {"grok " + a + " " + b}},
        {K::codexRollout, {a, missing, b}, {"codex " + a, "codex " + b}},
        {K::opencodeDiff, {b}, {"opencode " + b}},
        {K::ollamaLogs, {a}, {"ollama " + a}},
        {K::geminiProjects, {a, b}, {"gemini " + a, "gemini " + b}},
        {K::presenceOnly, {a, b}, {}},
        {K::codexRollout, {missing}, {}},
        {K::cursorJSONL, {a}, {"jsonl " + a, "cursor " + a}},
    };
    // rawValue(c.kind) labels a failing case by its kind.
    for (const auto& c : cases)
        EXPECT_EQ(dispatch({"id", "Label", c.kind, c.roots, qevkit::AgentSurfaceReach::hook}), c.calls)
            << rawValue(c.kind);
    // The walks find nothing in the empty folders and the stubs add nothing, so no candidates are
    // collected; missing roots leave no unreadable records.
    EXPECT_TRUE(into.empty());
    EXPECT_TRUE(unreadable.empty());

    // With all four of Cursor's sub-folders: ten calls.
    for (const char* sub : {"agent-transcripts", "chats", "projects", "ai-tracking"}) dir(std::string("a/") + sub);
    // Each existing Cursor sub-folder is visited after the root in a fixed order, each with a
    // JSONL walk followed by a Cursor JSON walk.
    auto calls = dispatch({"cursor", "Cursor", K::cursorJSONL, {a}, qevkit::AgentSurfaceReach::hook});
    EXPECT_EQ(calls, (std::vector<std::string>{"jsonl " + a, "cursor " + a, "jsonl " + a + "/agent-transcripts",
                                               "cursor " + a + "/agent-transcripts", "jsonl " + a + "/chats",
                                               "cursor " + a + "/chats", "jsonl " + a + "/projects",
                                               "cursor " + a + "/projects", "jsonl " + a + "/ai-tracking",
                                               "cursor " + a + "/ai-tracking"}));
}

TEST_F(DispatchTest, JSONLStoresWalkProjectsBeforeTheirOwnFiles) {
    const std::string root = dir("projects");
    dir("projects/p1");
    // One transcript sits at the root and one sits in project p1, and both are stamped at kNow so
    // they pass the one-hour cutoff.
    testsupport::writeFile(root + "/loose.jsonl", "{\"cwd\":\"/r\"}\n");
    testsupport::writeFile(root + "/p1/s.jsonl", "{\"cwd\":\"/r\"}\n");
    livetest::setMtime(root + "/loose.jsonl", kNow);
    livetest::setMtime(root + "/p1/s.jsonl", kNow);
    // A regular file given as a root cannot be listed as a folder.
    const std::string blocked = home + "/blocked";
    testsupport::writeFile(blocked, "");

    auto calls =
        dispatch({"mine", "Mine", AgentSurfaceKind::customJSONL, {blocked, root}, qevkit::AgentSurfaceReach::hook});
    // The project folder gets a full JSONL walk before the root's own files are walked; the
    // blocked root shows up in no recorded call.
    EXPECT_EQ(calls, (std::vector<std::string>{"jsonl " + root + "/p1", "files " + root}));
    // Candidates keep walk order: the project's file first, then the loose one.
    ASSERT_EQ(into.size(), 2u);
    EXPECT_EQ(into[0].path, root + "/p1/s.jsonl");
    EXPECT_EQ(into[1].path, root + "/loose.jsonl");
    for (const auto& c : into) {
        EXPECT_EQ(c.kind, AgentSurfaceKind::customJSONL);
        EXPECT_EQ(c.surface, "Mine");
    }
    // The root that is a file cannot be listed: one record, under this surface.
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].path, blocked);
    EXPECT_EQ(unreadable[0].surface, "Mine");
    // A second surface over the same blocked root still leaves a single record.
    dispatch({"claude", "Claude Code", AgentSurfaceKind::claudeJSONL, {blocked}, qevkit::AgentSurfaceReach::hook});
    EXPECT_EQ(unreadable.size(), 1u);
}
