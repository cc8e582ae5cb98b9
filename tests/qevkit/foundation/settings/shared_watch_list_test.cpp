/*
 * Tests for SharedWatchList, the JSON file listing the root folders to watch, shared between
 * processes. Paths are normalised to one spelling each, with "~" expanded from the home folder
 * passed in, and kept sorted with no duplicates. read() only accepts a version-1 object whose
 * roots are a list of strings and never rewrites the file. save() and add() refuse to replace a
 * file that cannot be read. Writes produce a 0600 file in sorted-key JSON and skip rewriting when
 * the bytes and mode already match. A test with forked processes checks that concurrent add()
 * calls lose no folder.
 */
#include "qevkit/foundation/settings/shared_watch_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bad_files.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

using Roots = std::vector<std::string>;
using WatchListReading = SharedWatchList::Reading;

// The real home folder is passed, so "~" expands to the test environment's home.
SharedWatchList listInSupportFolder() {
    const auto& env = testsupport::TestEnv::current();
    return SharedWatchList::inSupportFolder(env.paths.supportFolder, env.home);
}

// The first case shows "~" expansion, dropped trailing and doubled slashes, merged duplicates and
// dropped empty strings. ".." at the root stays at "/". Output is sorted. Relative paths and
// "~other" only lose a trailing slash.
TEST(SharedWatchList, NormalisingGivesOneSpellingPerFolder) {
    const std::string home = "/home/ana";
    const std::vector<std::pair<Roots, Roots>> cases = {
        {{"~/code/app/", "/home/ana/code/app/", "/home/ana//code/app", ""}, {"/home/ana/code/app"}},
        {{}, {}},
        {{"/"}, {"/"}},
        {{"/b", "/a/./x/../y", "/a/y///", "~"}, {"/a/y", "/b", "/home/ana"}},
        {{"/..", "/a/../../b"}, {"/", "/b"}},
        {{"rel/../x/", "~other/p"}, {"rel/../x", "~other/p"}},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(SharedWatchList::normalised(input, home), expected);
    }
}

// A string version is refused even though the message prints it as 1, while 1.0 is accepted. Roots
// are normalised, deduplicated and sorted, and unknown members are ignored.
TEST(SharedWatchList, ReadsOnlyAVersionOneObjectWithAListOfTexts) {
    const std::vector<std::pair<const char*, WatchListReading>> cases = {
        {R"({"version": 1})", WatchListReading::unreadable("no roots list")},
        {R"({"roots": []})", WatchListReading::unreadable("version missing, expected 1")},
        {R"({"version": 2, "roots": []})", WatchListReading::unreadable("version 2, expected 1")},
        {R"({"version": "1", "roots": []})", WatchListReading::unreadable("version 1, expected 1")},
        {R"({"version": 1, "roots": ["/a", 3]})", WatchListReading::unreadable("no roots list")},
        {R"({"version": 1, "roots": "/a"})", WatchListReading::unreadable("no roots list")},
        {R"([])", WatchListReading::unreadable("not a JSON object")},
        {R"({"version": 1, "roots": [)", WatchListReading::unreadable("not a JSON object")},
        {"", WatchListReading::unreadable("not a JSON object")},
        {R"({"version": 1, "roots": []})", WatchListReading::ofRoots({})},
        {R"({"version": 1.0, "roots": ["/b/", "/a", "/b", "/a"], "comment": "kept"})",
         WatchListReading::ofRoots({"/a", "/b"})},
    };
    const SharedWatchList list = listInSupportFolder();
    for (const auto& [content, expected] : cases) {
        testsupport::writeFile(list.path(), content);
        EXPECT_EQ(list.read(), expected) << content;
        // Reading an unusable file must not repair it.
        EXPECT_EQ(testsupport::readFile(list.path()), content) << "a read never rewrites";
    }
}

TEST(SharedWatchList, AFileThatCannotBeReadIsReportedAndNeverOverwritten) {
    const std::string valid = R"({"version": 1, "roots": ["/a"]})";
    const std::string notRegular =
        "The watch list is not a regular file (a link, a folder or a FIFO), so it was not followed.";
    // badFiles gives a link, a folder and a FIFO (all notRegular) and then the oversized file
    // (tooLarge), in that order, matching `reasons` index by index.
    const std::string tooLarge = "The watch list is larger than 1048576 bytes, so it was not read.";
    const std::vector<std::string> reasons = {notRegular, notRegular, notRegular, tooLarge};
    const auto bad = settingstest::badFiles(SharedWatchList::maxBytes, valid);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(bad[i].name);
        const SharedWatchList list(
            testsupport::TestEnv::current().root + "/case" + std::to_string(i) + "/watch-roots.json", "/home/ana");
        bad[i].make(list.path());
        const auto before = settingstest::snapshot(list.path());

        EXPECT_EQ(list.read(), WatchListReading::unreadable(reasons[i]));
        // load() gives nullopt rather than an empty list, so a caller cannot mistake an unreadable
        // file for no roots.
        EXPECT_EQ(list.load(), std::nullopt);
        const SharedWatchList::WriteError refused{SharedWatchList::WriteError::Kind::refusedUnreadable, reasons[i]};
        EXPECT_EQ(list.save({"/b"}), std::unexpected(refused));
        EXPECT_EQ(list.add("/b"), std::unexpected(refused));
        // Neither the refused save() nor the refused add() changed the type, bytes or link target.
        EXPECT_EQ(settingstest::snapshot(list.path()), before);
    }

    // At the cap exactly the file is still read.
    const SharedWatchList list = listInSupportFolder();
    // Padding up to exactly maxBytes bytes, one less than the over-cap case, is still read.
    testsupport::writeFile(list.path(), valid + std::string(SharedWatchList::maxBytes - valid.size(), '\n'));
    EXPECT_EQ(list.read(), WatchListReading::ofRoots({"/a"}));

    // A damaged file is refused as well.
    testsupport::writeFile(list.path(), R"({"version": 2, "roots": []})");
    // A well-formed file of the wrong version is refused like the unreadable kinds above.
    EXPECT_EQ(list.add("/b").error().kind, SharedWatchList::WriteError::Kind::refusedUnreadable);
    EXPECT_EQ(testsupport::readFile(list.path()), R"({"version": 2, "roots": []})");
}

TEST(SharedWatchList, WritesAPrivateSortedFileAndAddsOnlyWhatIsNew) {
    const SharedWatchList list = listInSupportFolder();

    // "~/proj/" is stored expanded and without the trailing slash.
    ASSERT_TRUE(list.add("~/proj/"));
    EXPECT_EQ(testsupport::readFile(list.path()), "{\n  \"roots\": [\n    \"" + testsupport::TestEnv::current().home +
                                                      "/proj\"\n  ],\n  \"version\": 1\n}\n");
    EXPECT_EQ(settingstest::permissions(list.path()), 0600u);

    // A member of another writer survives an add that changes nothing ...
    const std::string withComment =
        R"({"comment": "mine", "version": 1, "roots": [")" + testsupport::TestEnv::current().home + R"(/proj"]})";
    testsupport::writeFile(list.path(), withComment);
    // A different spelling of a root already listed normalises to it, so nothing is written and
    // the other writer's "comment" and layout survive.
    ASSERT_TRUE(list.add(testsupport::TestEnv::current().home + "//proj/./"));
    EXPECT_EQ(testsupport::readFile(list.path()), withComment);

    // ... and goes with the next write.
    ASSERT_TRUE(list.add("/a"));
    EXPECT_EQ(list.load(), (Roots{"/a", testsupport::TestEnv::current().home + "/proj"}));
    EXPECT_EQ(testsupport::readFile(list.path()).find("comment"), std::string::npos);

    ASSERT_TRUE(list.save({}));
    EXPECT_EQ(list.load(), Roots{});
}

// The list is published at every start, most often unchanged: a file that
// already holds those bytes privately is kept (still linked), one that
// differs in a byte or in its mode is replaced.
TEST(SharedWatchList, ASaveThatChangesNothingLeavesThePrivateFileAlone) {
    const SharedWatchList list = listInSupportFolder();
    // Holding the file open keeps its inode alive, so kept() can tell whether a save replaced the
    // file or left it in place.
    const auto opened = [&list] { return UniqueFd(::open(list.path().c_str(), O_RDONLY | O_CLOEXEC)); };
    const auto kept = [](const UniqueFd& file) {
        struct stat info {};
        EXPECT_EQ(::fstat(file.get(), &info), 0);
        // A replaced file has been unlinked, so its open inode has no links left.
        return info.st_nlink > 0;
    };
    ASSERT_TRUE(list.save({"/b", "/a"}));
    const UniqueFd first = opened();
    // Different order and a trailing slash normalise to the same bytes, so the file is kept.
    ASSERT_TRUE(list.save({"/a", "/b/"}));
    EXPECT_TRUE(kept(first));

    ASSERT_TRUE(list.save({"/a"}));
    EXPECT_FALSE(kept(first));
    EXPECT_EQ(list.load(), Roots{"/a"});

    const UniqueFd shorter = opened();
    // The same bytes with a wider mode still count as a change: the file is replaced and back at
    // 0600.
    ASSERT_EQ(::chmod(list.path().c_str(), 0644), 0);
    ASSERT_TRUE(list.save({"/a"}));
    EXPECT_FALSE(kept(shorter));
    EXPECT_EQ(settingstest::permissions(list.path()), 0600u);
}

}  // namespace
}  // namespace qevkit

namespace qevkit {
namespace {

// Three processes adding different folders at once: every folder is kept.
TEST(SharedWatchList, AddersInSeveralProcessesLoseNoFolder) {
    // Each child adds 60 distinct folders, so any lost update shows in the final count.
    const SharedWatchList list = listInSupportFolder();
    constexpr int kAdders = 3;
    constexpr int kFolders = 60;
    std::vector<pid_t> adders;
    for (int a = 0; a < kAdders; ++a) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child ends with _exit so it runs none of the parent's atexit handlers or static
        // destructors. Its status is 1 if any add() failed.
        if (pid == 0) {
            int failed = 0;
            for (int f = 0; f < kFolders; ++f)
                if (!list.add("/work/p" + std::to_string(a) + "-" + std::to_string(f))) ++failed;
            ::_exit(failed == 0 ? 0 : 1);
        }
        adders.push_back(pid);
    }
    for (const pid_t pid : adders) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const auto roots = list.load();
    ASSERT_TRUE(roots);
    // Expected 3 × 60 = 180 roots. The names are distinct, so normalising cannot merge any of
    // them.
    EXPECT_EQ(roots->size(), static_cast<std::size_t>(kAdders * kFolders));
}

}  // namespace
}  // namespace qevkit
