/*
 * Tests the two store walkers, walkJSONL and walkCursorJSON, on folders built under the test root
 * with pinned modification times. It checks which files each walker takes by name, depth, age,
 * hiddenness and link kind, and what each candidate carries. It also checks that an unlistable
 * root is recorded once across walkers and that links pointing back into the store are not walked
 * again. Walk holds one monitor with its candidate and unreadable lists, writes files relative to
 * its root, and reports found paths relative to that root in sorted order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "qevkit/live/readers/live_monitor.h"
#include "support/live/live_fixture_home.h"
#include "support/test_env.h"

using qevkit::AgentSurfaceKind;
using qevkit::LiveMonitor;
using qevkit::TimePoint;
namespace fs = std::filesystem;

namespace {

const TimePoint kWalkNow{std::chrono::seconds{1'800'000'000}};
// A file modified exactly at kCutoff counts as recent; one a nanosecond earlier does not.
const TimePoint kCutoff = kWalkNow - std::chrono::minutes{60};

struct Walk {
    LiveMonitor monitor;
    LiveMonitor::Candidates candidates;
    LiveMonitor::UnreadableRoots unreadable;
    // Tests needing a second, separate store append a suffix to this before putting files.
    std::string root = testsupport::TestEnv::current().root + "/store";

    Walk() {
        monitor.homeDirectory = testsupport::TestEnv::current().home;
        // The Cursor walker reads and memoizes metadata through this reader, as the Gemini check
        // later reads back.
        monitor.transcripts = std::make_shared<qevkit::LiveTranscriptReader>();
    }
    // Writes a file below the root, modified at `when`.
    std::string put(const std::string& relative, const std::string& text = "{}\n", TimePoint when = kWalkNow) {
        std::string p = root + "/" + relative;
        testsupport::writeFile(p, text);
        livetest::setMtime(p, when);
        return p;
    }
    std::vector<std::string> found() const {
        std::vector<std::string> out;
        // The prefix removed is root plus '/'. Sorting is needed because walk order is not fixed.
        for (const auto& c : candidates) out.push_back(c.path.substr(root.size() + 1));
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST(LiveSessionWalkers, JsonlWalkerFindsRecentTranscriptsThreeLevelsDown) {
    Walk w;
    w.put("top.jsonl");
    w.put("a/one.jsonl");
    w.put("a/b/c/three.jsonl");
    // Four folders down is beyond the JSONL walker's depth, while three is within it.
    w.put("a/b/c/d/four.jsonl");
    w.put("a/at-cutoff.jsonl", "{}\n", kCutoff);
    w.put("a/stale.jsonl", "{}\n", kCutoff - std::chrono::nanoseconds{1});
    // Upper-case .JSONL, .json and hidden names or folders are all skipped.
    w.put("a/session.JSONL");
    w.put("a/notes.json");
    w.put("a/.hidden.jsonl");
    w.put(".hidden/inside.jsonl");
    const std::string elsewhere = testsupport::TestEnv::current().root + "/elsewhere";
    testsupport::writeFile(elsewhere + "/linked.jsonl", "{}\n");
    livetest::setMtime(elsewhere + "/linked.jsonl", kWalkNow);
    fs::create_directories(w.root + "/x");
    fs::create_symlink(elsewhere, w.root + "/x/link-to-folder");
    // The folder link is followed, but the dangling link leads nowhere and is dropped.
    fs::create_symlink(w.root + "/nothing", w.root + "/x/dangling.jsonl");

    w.monitor.walkJSONL(w.root, "Claude Code", kCutoff, AgentSurfaceKind::claudeJSONL, 0, w.candidates, w.unreadable,
                        false);
    EXPECT_EQ(w.found(), (std::vector<std::string>{"a/at-cutoff.jsonl", "a/b/c/three.jsonl", "a/one.jsonl", "top.jsonl",
                                                   "x/link-to-folder/linked.jsonl"}));
    EXPECT_TRUE(w.unreadable.empty());
    for (const auto& c : w.candidates) {
        EXPECT_EQ(c.surface, "Claude Code");
        EXPECT_EQ(c.kind, AgentSurfaceKind::claudeJSONL);
        // The JSONL walker attaches no metadata or hints; those fields stay empty.
        EXPECT_FALSE(c.meta || c.forceActive || c.sessionIdHint || c.fallbackCwd || c.fallbackRole);
    }

    Walk filesOnly;
    filesOnly.root = w.root;
    // With the last argument true, only files directly in the root are taken, so "top.jsonl" is
    // the one survivor.
    filesOnly.monitor.walkJSONL(w.root, "Custom", kCutoff, AgentSurfaceKind::customJSONL, 0, filesOnly.candidates,
                                filesOnly.unreadable, true);
    EXPECT_EQ(filesOnly.found(), std::vector<std::string>{"top.jsonl"});
    EXPECT_EQ(filesOnly.candidates[0].mtime, kWalkNow);
    EXPECT_EQ(filesOnly.candidates[0].kind, AgentSurfaceKind::customJSONL);
}

TEST(LiveSessionWalkers, UnlistableRootIsRecordedOnceAcrossWalkers) {
    Walk w;
    testsupport::writeFile(w.root, "a file where the store folder should be");
    w.monitor.walkJSONL(w.root, "Cursor", kCutoff, AgentSurfaceKind::cursorJSONL, 0, w.candidates, w.unreadable, false);
    // A second walker on the same unlistable root, under another surface, adds no record.
    w.monitor.walkCursorJSON(w.root, "Gemini", kCutoff, AgentSurfaceKind::geminiProjects, 0, w.candidates,
                             w.unreadable);
    // A missing root records nothing.
    w.monitor.walkJSONL(w.root + "-missing", "Cursor", kCutoff, AgentSurfaceKind::cursorJSONL, 0, w.candidates,
                        w.unreadable, false);
    EXPECT_TRUE(w.candidates.empty());
    ASSERT_EQ(w.unreadable.size(), 1u);
    EXPECT_EQ(w.unreadable[0].path, w.root);
    // The one record keeps the surface of the first walker that met the root.
    EXPECT_EQ(w.unreadable[0].surface, "Cursor");
}

TEST(LiveSessionWalkers, CursorWalkerTakesConversationFilesWithTheirMetadata) {
    Walk w;
    w.put("a/b/c/d/chat-deep.json", R"({"cwd":"/w/deep"})");
    // Five folders down is beyond this walker's depth, while four is within it.
    w.put("a/b/c/d/e/chat-too-deep.json", R"({"cwd":"/w/too-deep"})");
    w.put("ws/Composer-1.JSON", R"({"cwd":"","workspacePath":"/w/composer","branch":"dev"})");
    // The name tests here: Composer-1.JSON is kept despite its upper-case extension.
    // workspace.json is dropped, and so is the stale agent file. The unparseable conversation.json
    // is kept. Every file under the three cache folders is skipped.
    w.put("ws/workspace.json", R"({"folder":"/w/ws"})");
    w.put("ws/agent-old.json", R"({"cwd":"/w/old"})", kCutoff - std::chrono::seconds{1});
    w.put("ws/conversation.json", "not json at all");
    w.put("ws/CachedData/chat-cached.json", R"({"cwd":"/w/cached"})");
    w.put("ws/Code Cache/chat-cached.json", R"({"cwd":"/w/cached"})");
    w.put("ws/GPUCache/chat.json", R"({"cwd":"/w/cached"})");

    w.monitor.walkCursorJSON(w.root, "Cursor", kCutoff, AgentSurfaceKind::cursorJSONL, 0, w.candidates, w.unreadable);
    EXPECT_EQ(w.found(),
              (std::vector<std::string>{"a/b/c/d/chat-deep.json", "ws/Composer-1.JSON", "ws/conversation.json"}));
    for (const auto& c : w.candidates) {
        std::string name = fs::path(c.path).filename().string();
        if (name == "Composer-1.JSON") {
            EXPECT_EQ(c.meta, (LiveMonitor::TailMeta{"/w/composer", "dev", "cursor"}));
            // The hint is the file name without its extension, and the fallback fields repeat the
            // parsed folder and role.
            EXPECT_EQ(c.sessionIdHint, "Composer-1");
            EXPECT_EQ(c.fallbackCwd, "/w/composer");
            EXPECT_EQ(c.fallbackRole, "cursor");
        } else if (name == "conversation.json") {
            // No metadata: still a session, with the harness word as its role.
            EXPECT_EQ(c.meta, std::nullopt);
            EXPECT_EQ(c.fallbackCwd, std::nullopt);
            EXPECT_EQ(c.fallbackRole, "cursor");
            EXPECT_EQ(c.sessionIdHint, "conversation");
        }
    }

    // A Gemini walk uses its own harness word and memo kind.
    Walk g;
    g.root += "-gemini";
    // The Gemini chat is three folders down, and its folder comes from workspace.path.
    std::string file = g.put("tmp/h/chats/chat-1.json", R"({"workspace":{"path":"/w/gem"}})");
    g.monitor.walkCursorJSON(g.root, "Gemini", kCutoff, AgentSurfaceKind::geminiProjects, 0, g.candidates,
                             g.unreadable);
    ASSERT_EQ(g.candidates.size(), 1u);
    EXPECT_EQ(g.candidates[0].meta, (LiveMonitor::TailMeta{"/w/gem", "-", "gemini"}));
    EXPECT_EQ(g.candidates[0].kind, AgentSurfaceKind::geminiProjects);
    // The lambda returns nothing. Getting the walk's metadata back shows the walk stored it under
    // the "cursor-meta|gemini" key.
    auto cached = g.monitor.transcripts->memoized("cursor-meta|gemini", file,
                                                  [] { return std::optional<LiveMonitor::TailMeta>{}; });
    EXPECT_EQ(cached, g.candidates[0].meta);
}

// Links that lead back up the store (or to the folder holding them) made one
// scan walk the same folders over and over, down to the depth limit: the
// work grew as a power of the number of links.
TEST(LiveSessionWalkers, LinksBackIntoTheStoreAreNotWalkedAgain) {
    const auto linkBack = [](const Walk& w) {
        // Each link leads to a folder already on the walk. self and again point at p, up points
        // from p/sub back to p, and root points at the store root.
        for (const char* name : {"self", "again"}) fs::create_symlink(".", w.root + "/p/" + name);
        fs::create_symlink("..", w.root + "/p/sub/up");
        fs::create_symlink(w.root, w.root + "/p/sub/root");
    };

    // Claude Code: links to folders are followed, but no folder twice.
    Walk claude;
    claude.put("p/s.jsonl");
    claude.put("p/sub/t.jsonl");
    linkBack(claude);
    claude.monitor.walkJSONL(claude.root, "Claude Code", kCutoff, AgentSurfaceKind::claudeJSONL, 0, claude.candidates,
                             claude.unreadable, false);
    // Each transcript is found once under its real path and never again through a link.
    EXPECT_EQ(claude.found(), (std::vector<std::string>{"p/s.jsonl", "p/sub/t.jsonl"}));

    // Cursor and Gemini: links to folders are not followed at all; a link
    // to a file still is.
    for (auto kind : {AgentSurfaceKind::cursorJSONL, AgentSurfaceKind::geminiProjects}) {
        Walk w;
        w.root += kind == AgentSurfaceKind::cursorJSONL ? "-cursor" : "-gemini";
        w.put("p/chat-1.json", R"({"cwd":"/w"})");
        w.put("p/sub/s.jsonl");
        w.put("kept/chat-2.json", R"({"cwd":"/w"})");
        // A link to a file, which these walkers still take.
        fs::create_symlink(w.root + "/kept/chat-2.json", w.root + "/p/chat-linked.json");
        linkBack(w);
        w.monitor.walkJSONL(w.root, "Cursor", kCutoff, kind, 0, w.candidates, w.unreadable, false);
        w.monitor.walkCursorJSON(w.root, "Cursor", kCutoff, kind, 0, w.candidates, w.unreadable);
        // chat-linked.json stays a candidate of its own even though it leads to chat-2.json, and
        // s.jsonl is reached only through the real folder.
        EXPECT_EQ(w.found(), (std::vector<std::string>{"kept/chat-2.json", "p/chat-1.json", "p/chat-linked.json",
                                                       "p/sub/s.jsonl"}));
        EXPECT_TRUE(w.unreadable.empty());
    }
}
