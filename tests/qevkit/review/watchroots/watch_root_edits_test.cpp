/*
 * Tests the watch-root list edits, and the sync with a shared watch-list file that other programs
 * also write. Paths are compared after normalising trailing slashes, '.', '..' and a leading '~'
 * against kUserHome. Results come back sorted, and an edit that changes nothing yields nullopt.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/review/watchroots/shared_watch_list_sync.h"
#include "qevkit/review/watchroots/watch_root_edits.h"
#include "support/test_env.h"

namespace {

using Roots = std::vector<std::string>;
namespace edits = qevkit::WatchRootEdits;
namespace sync = qevkit::SharedWatchListSync;
const std::string kUserHome = "/home/u";

TEST(WatchRootEditsTest, AgentWorktreesAreFoundOnTheStandardisedPath) {
    // The /./ form is still recognised as an agent worktree, but removed reports the path as
    // given; the bare agent folder itself is kept.
    auto split =
        edits::withoutAgentWorktrees({"/work/app", "/work/./app/.claude/worktrees/x", "/work/app/.claude"}, kUserHome);
    EXPECT_EQ(split.kept, (Roots{"/work/app", "/work/app/.claude"}));
    EXPECT_EQ(split.removed, Roots{"/work/./app/.claude/worktrees/x"});
}

TEST(WatchRootEditsTest, AddingTable) {
    struct Case {
        Roots before;
        std::string path;
        std::optional<Roots> after;
    } cases[] = {
        {{"/w/b"}, "/w/a", Roots{"/w/a", "/w/b"}}, {{"/w/a"}, "/w/a/", std::nullopt},
        {{"/home/u/a"}, "~/a", std::nullopt},      {{"/w/a"}, "", std::nullopt},
        {{"/w/a"}, "   ", std::nullopt},           {{"/w/b", "/w/a"}, "/w/c/../d", Roots{"/w/a", "/w/b", "/w/d"}},
    };
    // nullopt means there is nothing to add: the path is already watched in some form, or is empty
    // or blank. Otherwise the list is re-sorted with the normalised path, so /w/c/../d becomes
    // /w/d.
    for (const auto& c : cases) EXPECT_EQ(edits::adding(c.before, c.path, kUserHome), c.after) << c.path;
}

TEST(WatchRootEditsTest, AbsorbingSkipsWorktreesAndRootsWatchedUnderAnotherForm) {
    // Every incoming root is either already watched or a worktree, so nothing changes.
    EXPECT_EQ(edits::absorbing({"/w/a/"}, {"/w/a", "/w/a/.claude/worktrees/z"}, kUserHome), std::nullopt);
    EXPECT_EQ(edits::absorbing({"/w/z", "/w/a/"}, {"/w/b"}, kUserHome), (Roots{"/w/a", "/w/b", "/w/z"}));
}

TEST(WatchRootEditsTest, OnlyLiveRepositoriesWithAQevFolderAreSuggestedUntilWatched) {
    std::string root = testsupport::TestEnv::current().root + "/repo";
    std::filesystem::create_directories(root + "/.qev");
    std::string bare = testsupport::TestEnv::current().root + "/bare";
    std::filesystem::create_directories(bare);
    // The bare folder has no .qev folder, and the repeated repository is suggested only once.
    EXPECT_EQ(edits::suggested({root, bare, root}, {}, kUserHome), Roots{root});
    EXPECT_TRUE(edits::suggested({root}, {root}, kUserHome).empty());
}

qevkit::SharedWatchList::Reading fileOf(Roots roots) { return qevkit::SharedWatchList::Reading::ofRoots(roots); }

TEST(SharedWatchListSyncTest, StartAdoptsRootsAnotherProgramAdded) {
    // The file holds /w/b beyond the current list, so the union is adopted; a file that adds
    // nothing new, or no file at all, adopts nothing.
    auto start = sync::start(fileOf({"/w/a", "/w/b"}), {"/w/a"}, kUserHome);
    EXPECT_FALSE(start.refused);
    EXPECT_EQ(start.adoptedRoots, (Roots{"/w/a", "/w/b"}));
    EXPECT_EQ(sync::start(fileOf({"/w/a"}), {"/w/a/"}, kUserHome).adoptedRoots, std::nullopt);
    EXPECT_EQ(sync::start(qevkit::SharedWatchList::Reading::absent(), {"/w/a"}, kUserHome).adoptedRoots, std::nullopt);
    // An unreadable file refuses the start and passes the read error through.
    auto refused = sync::start(qevkit::SharedWatchList::Reading::unreadable("not JSON"), {"/w/a"}, kUserHome);
    EXPECT_TRUE(refused.refused);
    EXPECT_NE(refused.error.find("not JSON"), std::string::npos);
}

// The arguments are the file reading, the current list and the previous list: B was dropped by the
// user so it leaves, while C came from elsewhere so it stays.
TEST(SharedWatchListSyncTest, ARemovedRootLeavesTheFileAndOneAddedElsewhereStays) {
    // Configuration A, B; the user removes B; meanwhile another program added C.
    EXPECT_EQ(sync::listToPublish(fileOf({"/w/a", "/w/b", "/w/c"}), {"/w/a"}, {"/w/a", "/w/b"}, kUserHome),
              (Roots{"/w/a", "/w/c"}));
    // With an unreadable file only the current list is published.
    EXPECT_EQ(sync::listToPublish(qevkit::SharedWatchList::Reading::unreadable("x"), {"/w/a"}, {}, kUserHome),
              Roots{"/w/a"});
}

}  // namespace
