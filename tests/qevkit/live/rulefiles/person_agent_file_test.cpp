/*
 * Drives PersonAgentFile::rewrite and AtomicFileWriter's write and removal helpers against a fresh
 * folder tree. rewrite takes a path, a root folder and a transform of the file's current text.
 * Snapshot records a file's lstat data and bytes before a call, so expectUnchanged can show that a
 * refusal left no trace, including no dot-named temporary file. The counter behind appending shows
 * whether rewrite refused before reading (zero calls) or after seeing the transform's output (one
 * call).
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

#include "qevkit/foundation/files/file_test_support.h"
#include "qevkit/live/rulefiles/person_agent_file.h"

using namespace qevkit;
using namespace filetest;
namespace fs = std::filesystem;

namespace {

// Every test builds its files under this folder and passes it as the root that writes must stay
// below; the constructor creates it, so files inside need no parent set-up.
struct Repo {
    std::string root = filetest::root() + "/repo";
    Repo() { fs::create_directories(root); }
};

// What a refusal must leave: the same bytes, mode and modification time,
// and no temporary file beside it.
struct Snapshot {
    std::string path;
    std::string bytes;
    // Filled by lstat, so for a link it holds the link's own inode, mode and times rather than its
    // target's.
    struct stat st {};
    explicit Snapshot(std::string p) : path(std::move(p)) {
        ::lstat(path.c_str(), &st);
        if (S_ISREG(st.st_mode)) bytes = testsupport::readFile(path);
    }
    // Equal inodes show the entry was not replaced by a rename, and the modification time is
    // compared to the nanosecond, since any write would move it.
    void expectUnchanged() const {
        struct stat now {};
        ASSERT_EQ(::lstat(path.c_str(), &now), 0) << path;
        EXPECT_EQ(now.st_ino, st.st_ino);
        EXPECT_EQ(now.st_mode, st.st_mode);
        EXPECT_EQ(now.st_mtim.tv_sec, st.st_mtim.tv_sec);
        EXPECT_EQ(now.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode)) {
            EXPECT_EQ(testsupport::readFile(path), bytes);
        }
        // directory_iterator skips "." and "..", so any dot-named entry here would be a leftover
        // temporary file.
        for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
            EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
        }
    }
};

// The lambda keeps the raw pointer, so the counter must outlive every call; each call asks for a
// write five bytes longer than the current text.
PersonAgentFile::Transform appending(int* calls) {
    return [calls](const std::string& current) -> std::optional<std::string> {
        ++*calls;
        return current + "more\n";
    };
}

}  // namespace

TEST(PersonAgentFile, RefusesUnsafeFilesAndLeavesThemExactlyAsTheyWere) {
    Repo r;
    testsupport::writeFile(r.root + "/target.md", "the link's target\n");
    testsupport::writeFile(r.root + "/real/AGENTS.md", "behind a linked folder\n");
    userLink(r.root + "/real", r.root + "/linked");
    userLink(r.root + "/target.md", r.root + "/AGENTS.md");
    testsupport::writeFile(r.root + "/big/AGENTS.md", std::string(PersonAgentFile::kReadCap + 1, 'a'));
    testsupport::writeFile(r.root + "/binary/AGENTS.md", std::string("ok\xFF\xFE\n", 5));
    fs::create_directories(r.root + "/folder/AGENTS.md");
    fs::create_directories(r.root + "/pipe");
    ASSERT_EQ(::mkfifo((r.root + "/pipe/AGENTS.md").c_str(), 0644), 0);

    // checked differs from path when path runs through a link, because the link's target must stay
    // as it was, not only the name passed in.
    struct Case {
        std::string path;
        std::string checked;  // what must stay as it was
        std::string message;
    };
    const Case cases[] = {
        {r.root + "/AGENTS.md", r.root + "/target.md",
         "left unchanged: it is a link, a pipe or a folder, not a regular file"},
        {r.root + "/linked/AGENTS.md", r.root + "/real/AGENTS.md",
         "left unchanged: a folder on the way is a link or not a folder — nothing is written through it"},
        {r.root + "/big/AGENTS.md", r.root + "/big/AGENTS.md", "left unchanged: it is larger than 8388608 bytes"},
        {r.root + "/binary/AGENTS.md", r.root + "/binary/AGENTS.md", "left unchanged: it is not UTF-8 text"},
        {r.root + "/folder/AGENTS.md", r.root + "/folder/AGENTS.md",
         "left unchanged: it is a link, a pipe or a folder, not a regular file"},
        {r.root + "/pipe/AGENTS.md", r.root + "/pipe/AGENTS.md",
         "left unchanged: it is a link, a pipe or a folder, not a regular file"},
        {r.root + "/target.md/AGENTS.md", r.root + "/target.md",
         "left unchanged: a folder on the way is a link or not a folder — nothing is written through it"},
    };
    for (const auto& c : cases) {
        const Snapshot before(c.checked);
        // Captures the entry at c.path itself; it is compared only when that entry is a symlink,
        // while before covers the target.
        const Snapshot link(c.path);
        int calls = 0;
        auto result = PersonAgentFile::rewrite(c.path, r.root, appending(&calls));
        ASSERT_FALSE(result) << c.path;
        EXPECT_EQ(PersonAgentFile::describe(result.error()), c.message) << c.path;
        // Zero calls shows that each of these refusals comes before the transform is offered any
        // text.
        EXPECT_EQ(calls, 0) << c.path;
        before.expectUnchanged();
        if (fs::is_symlink(c.path)) {
            link.expectUnchanged();
        }
    }
}

// A file past the cap could never be read back, so never changed again:
// the rewrite refuses to make one, and says so.
TEST(PersonAgentFile, NeverGrowsAFilePastWhatItReads) {
    Repo r;
    const std::string path = r.root + "/AGENTS.md";
    // Exactly kReadCap bytes can still be read, so the transform runs once; its output of kReadCap
    // + 5 bytes is what gets refused.
    testsupport::writeFile(path, std::string(PersonAgentFile::kReadCap, 'a'));
    const Snapshot before(path);
    int calls = 0;
    auto grown = PersonAgentFile::rewrite(path, r.root, appending(&calls));
    ASSERT_FALSE(grown);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(PersonAgentFile::describe(grown.error()),
              "left unchanged: the change would make it larger than 8388608 bytes, more than is read back");
    before.expectUnchanged();

    // A new file too; exactly the cap is written.
    EXPECT_FALSE(PersonAgentFile::rewrite(r.root + "/new.md", r.root, [](const std::string&) {
        return std::optional<std::string>(std::string(PersonAgentFile::kReadCap + 1, 'b'));
    }));
    EXPECT_FALSE(fs::exists(r.root + "/new.md"));
    ASSERT_TRUE(PersonAgentFile::rewrite(r.root + "/new.md", r.root, [](const std::string&) {
        return std::optional<std::string>(std::string(PersonAgentFile::kReadCap, 'b'));
    }));
    EXPECT_EQ(fs::file_size(r.root + "/new.md"), PersonAgentFile::kReadCap);
}

TEST(PersonAgentFile, AFileOutsideTheRootIsRefused) {
    Repo r;
    testsupport::writeFile(filetest::root() + "/outside/AGENTS.md", "x");
    int calls = 0;
    // The ".." leads out of r.root, so the path is refused as a folder problem carrying EINVAL,
    // and the outside file keeps its one byte.
    auto result = PersonAgentFile::rewrite(r.root + "/../outside/AGENTS.md", r.root, appending(&calls));
    ASSERT_FALSE(result);
    EXPECT_EQ(std::get<PersonAgentFile::Refusal>(result.error()),
              (PersonAgentFile::Refusal{PersonAgentFile::Refusal::Kind::folder, EINVAL}));
    EXPECT_EQ(testsupport::readFile(filetest::root() + "/outside/AGENTS.md"), "x");
}

TEST(PersonAgentFile, RewritesKeepingTheModeAndCreatesNewFiles0644) {
    // Under a 077 umask a file created with default permissions would be 0600, so finding 0644
    // shows that rewrite sets the mode itself.
    Repo r;
    ::umask(077);
    int calls = 0;
    ASSERT_TRUE(PersonAgentFile::rewrite(r.root + "/AGENTS.md", r.root, appending(&calls)));
    EXPECT_EQ(testsupport::readFile(r.root + "/AGENTS.md"), "more\n");
    EXPECT_EQ(modeOf(r.root + "/AGENTS.md"), 0644u);
    // Each existing mode, including the setgid bit in 02755, survives a rewrite; with the first
    // creation that makes four transform calls.
    for (mode_t mode : {0600, 0755, 02755}) {
        ::chmod((r.root + "/AGENTS.md").c_str(), mode);
        ASSERT_TRUE(PersonAgentFile::rewrite(r.root + "/AGENTS.md", r.root, appending(&calls)));
        EXPECT_EQ(modeOf(r.root + "/AGENTS.md"), mode);
    }
    EXPECT_EQ(calls, 4);
    ::umask(022);

    // A file of exactly the cap is read.
    testsupport::writeFile(r.root + "/cap.md", std::string(PersonAgentFile::kReadCap, 'a'));
    EXPECT_TRUE(PersonAgentFile::rewrite(
        r.root + "/cap.md", r.root, [](const std::string& s) { return std::optional<std::string>(s.substr(0, 3)); }));
    EXPECT_EQ(testsupport::readFile(r.root + "/cap.md"), "aaa");

    // Returning the text unchanged still replaces the file; returning
    // nothing touches nothing.
    struct stat before {
    }, after{};
    ::stat((r.root + "/cap.md").c_str(), &before);
    // Handing back the same text still produces a new inode, so a write replaces the file rather
    // than editing it in place.
    ASSERT_TRUE(PersonAgentFile::rewrite(r.root + "/cap.md", r.root,
                                         [](const std::string& s) { return std::optional<std::string>(s); }));
    ::stat((r.root + "/cap.md").c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino);
    // nullopt counts as success but writes nothing, so the inode stays the one recorded after the
    // identity rewrite.
    ASSERT_TRUE(PersonAgentFile::rewrite(r.root + "/cap.md", r.root, [](const std::string&) { return std::nullopt; }));
    ::stat((r.root + "/cap.md").c_str(), &before);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST(PersonAgentFile, AMissingFolderIsNeverCreated) {
    Repo r;
    std::string seen = "unset";
    // Even with the folder missing, the transform is called with empty text, and declining to
    // write returns success.
    auto none = PersonAgentFile::rewrite(r.root + "/.github/copilot.md", r.root, [&](const std::string& s) {
        seen = s;
        return std::nullopt;
    });
    EXPECT_TRUE(none);
    EXPECT_EQ(seen, "");
    int calls = 0;
    // Asking to write into the missing .github folder fails with ENOENT's message instead of
    // creating the folder.
    auto wanted = PersonAgentFile::rewrite(r.root + "/.github/copilot.md", r.root, appending(&calls));
    ASSERT_FALSE(wanted);
    EXPECT_EQ(PersonAgentFile::describe(wanted.error()),
              "left unchanged: its folder could not be opened (No such file or directory)");
    EXPECT_FALSE(fs::exists(r.root + "/.github"));
}

TEST(AtomicFileWriter, WritesBelowTheRootAndRemovesOnlyFreshRegularFiles) {
    Repo r;
    const std::string rules = r.root + "/.kiro/steering/qev.md";
    // Unlike rewrite, writeAtomically creates the missing .kiro/steering folders below the root,
    // giving .kiro 0700 and the file 0644.
    ASSERT_TRUE(AtomicFileWriter::writeAtomically("rules\n", rules, r.root));
    EXPECT_EQ(modeOf(r.root + "/.kiro"), 0700u);
    EXPECT_EQ(modeOf(rules), 0644u);
    ::chmod(rules.c_str(), 0600);
    ASSERT_TRUE(AtomicFileWriter::writeAtomically("again\n", rules, r.root));
    EXPECT_EQ(modeOf(rules), 0644u);

    // Through a linked folder nothing is written.
    fs::create_directories(r.root + "/real");
    // .cursor is a link to real, so writing through it is refused and real gains no rules folder.
    userLink(r.root + "/real", r.root + "/.cursor");
    EXPECT_FALSE(AtomicFileWriter::writeAtomically("x", r.root + "/.cursor/rules/qev.mdc", r.root));
    EXPECT_FALSE(fs::exists(r.root + "/real/rules"));

    using namespace std::chrono_literals;
    // Sets both access and modification time to now minus secondsAgo; lutimes changes a link
    // itself, not its target.
    auto aged = [](const std::string& path, int secondsAgo) {
        struct timeval times[2]{};
        ::gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= secondsAgo;
        times[1] = times[0];
        ::lutimes(path.c_str(), times);
    };
    testsupport::writeFile(r.root + "/a.md", "a");
    testsupport::writeFile(r.root + "/b.md", "b");
    // With a five-second window, a.md at four seconds old is recent and b.md at six is not.
    aged(r.root + "/a.md", 4);
    aged(r.root + "/b.md", 6);
    // The link is made after the aging, so its own time is fresh; it survives anyway, because only
    // regular files are removed, and its target b.md is too old.
    userLink(r.root + "/b.md", r.root + "/link.md");
    AtomicFileWriter::removeIfRecentlyWritten(r.root + "/a.md", r.root, 5s);
    AtomicFileWriter::removeIfRecentlyWritten(r.root + "/b.md", r.root, 5s);
    AtomicFileWriter::removeIfRecentlyWritten(r.root + "/link.md", r.root, 5s);
    AtomicFileWriter::removeIfRecentlyWritten(r.root + "/missing.md", r.root, 5s);
    EXPECT_FALSE(fs::exists(r.root + "/a.md"));
    EXPECT_TRUE(fs::exists(r.root + "/b.md"));
    EXPECT_TRUE(fs::is_symlink(r.root + "/link.md"));
    aged(r.root + "/b.md", -60);  // a time in the future counts as recent
    AtomicFileWriter::removeIfRecentlyWritten(r.root + "/b.md", r.root, 5s);
    EXPECT_FALSE(fs::exists(r.root + "/b.md"));
}
