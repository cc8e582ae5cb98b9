/*
 * Tests OnboardingFileIO, which writes files privately and atomically through folder descriptors
 * opened without following user-made links. writePrivately walks to the target's folder, creating
 * folders as needed and making new and receiving folders 0700. It writes a hidden temporary file
 * named after the target and renames it into place with mode 0600. replaceAtomically and
 * createExclusively do that last step against a folder descriptor the caller has already opened.
 * Tests needing root-owned links skip without root, later tests fork real writers to check kills
 * and races, and failures compare as a Kind with an errno.
 */
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/onboarding_exclusive_create.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <vector>

#include "file_test_support.h"

using namespace qevkit;
using namespace filetest;
using Kind = OnboardingFileIO::Failure::Kind;
using OnboardingFileIO::Failure;

namespace {

// Opens a folder by plain path, with links followed and close-on-exec, as the caller's descriptor
// for the functions under test.
UniqueFd openPlain(const std::string& path) {
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Same inode on the same device means the descriptor and the path name one file; false if either
// call fails.
bool sameFile(int fd, const std::string& path) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

// A target's temporary files are named dot, target name, dot, then a suffix, so any entry with
// that prefix counts as one.
bool hasTemporaryOf(const std::string& folder, const std::string& name) {
    auto names = entriesOf(folder);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return n.starts_with("." + name + "."); });
}

}  // namespace

TEST(OnboardingFileIO, WritePrivatelyCreatesPrivateFoldersAndFile) {
    const std::string base = root() + "/base";
    makeFolder(base, 0755);
    const std::string target = base + "/a/b/c/settings.json";

    // Three missing folders sit between base and the file, and each is made.
    ASSERT_TRUE(OnboardingFileIO::writePrivately("{\"v\":1}", target));

    EXPECT_EQ(testsupport::readFile(target), "{\"v\":1}");
    EXPECT_EQ(modeOf(target), 0600u);
    // New folders come out 0700 and the file 0600, while base, which already existed, keeps 0755;
    // c ends up holding only the file.
    for (const char* folder : {"/a", "/a/b", "/a/b/c"}) EXPECT_EQ(modeOf(base + folder), 0700u) << folder;
    EXPECT_EQ(modeOf(base), 0755u);
    EXPECT_EQ(entriesOf(base + "/a/b/c"), std::vector<std::string>{"settings.json"});
}

TEST(OnboardingFileIO, WritePrivatelyMakesTheReceivingFolderPrivateOnly) {
    const std::string parent = root() + "/parent";
    makeFolder(parent + "/shared", 0755);
    ::chmod(parent.c_str(), 0755);

    // The folder receiving the file is tightened to 0700 although it already existed, but its
    // parent stays 0755.
    ASSERT_TRUE(OnboardingFileIO::writePrivately("x", parent + "/shared/file"));

    EXPECT_EQ(modeOf(parent + "/shared"), 0700u);
    EXPECT_EQ(modeOf(parent), 0755u);
}

TEST(OnboardingFileIO, ReplacesWholeFileAndEmptyDataGivesEmptyFile) {
    const std::string target = root() + "/data.json";
    // A 100,000-byte file replaced by five bytes holds only those five, with no tail of the longer
    // content.
    ASSERT_TRUE(OnboardingFileIO::writePrivately(std::string(100'000, 'a'), target));
    ASSERT_TRUE(OnboardingFileIO::writePrivately("short", target));
    EXPECT_EQ(testsupport::readFile(target), "short");
    // Empty data still produces the file, with size zero, and no temporary file stays behind.
    ASSERT_TRUE(OnboardingFileIO::writePrivately("", target));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_FALSE(hasTemporaryOf(root(), "data.json"));
}

TEST(OnboardingFileIO, ManyPiecesAreWrittenWholeAndInOrder) {
    // More pieces than one call of the system takes, empty ones among them,
    // and one long piece between.
    std::vector<std::string> texts;
    std::string expected;
    // Every seventh piece, from i = 0, is empty. Piece 2500 (2500 % 7 is 1) is 300,000 x's, and
    // the rest look like "15,". expected is their concatenation.
    for (int i = 0; i < 5000; ++i) {
        texts.push_back(i % 7 == 0 ? std::string() : i == 2500 ? std::string(300'000, 'x') : std::to_string(i) + ",");
        expected += texts.back();
    }
    // A trailing empty piece, which adds nothing to expected.
    texts.emplace_back();
    const std::vector<std::string_view> pieces(texts.begin(), texts.end());
    // Opening the root below itself gives a descriptor of the root folder.
    auto folder = OnboardingFileIO::openFolder(root(), root(), false);
    ASSERT_TRUE(folder);
    // The pieces are passed as views and joined in the file; the test checks the joined content
    // and that no temporary file is left.
    ASSERT_TRUE(OnboardingFileIO::replaceAtomically(pieces, "pieces.json", folder->get(),
                                                    OnboardingFileIO::kPrivateFileMode));
    EXPECT_EQ(testsupport::readFile(root() + "/pieces.json"), expected);
    EXPECT_FALSE(hasTemporaryOf(root(), "pieces.json"));
}

TEST(OnboardingFileIO, UserLinkOnTheWayIsRefusedAndNothingIsWritten) {
    const std::string elsewhere = root() + "/elsewhere";
    makeFolder(elsewhere, 0700);
    // The link is owned by a user, so the walk stops at it even though the folder it points to is
    // private.
    userLink(elsewhere, root() + "/home/linked");

    auto written = OnboardingFileIO::writePrivately("secret", root() + "/home/linked/sub/file");

    ASSERT_FALSE(written);
    // A refused link is reported as a folder failure with ENOTDIR, and the folder it points to
    // stays empty.
    EXPECT_EQ(written.error(), (Failure{Kind::folder, ENOTDIR}));
    EXPECT_TRUE(entriesOf(elsewhere).empty());
}

// Which links count as the system's own: root's link in a root-owned folder
// that neither group nor others may write.
TEST(OnboardingFileIO, OnlySystemLinksAreFollowed) {
    // Setting a link's owner to uid 0 and having root-owned folders both require running as root.
    if (::getuid() != 0) GTEST_SKIP() << "root-owned links need root";
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t linkOwner;
        bool followed;
    };
    // Each refused case changes one thing from the first: group write, others' write, others'
    // write with the sticky bit, or the link's owner.
    const Case cases[] = {
        {"root link, private folder", 0755, 0, true},
        {"root link, group-writable folder", 0775, 0, false},
        {"root link, world-writable folder", 0757, 0, false},
        {"root link, sticky world-writable folder", 01777, 0, false},
        {"user link, private folder", 0755, 65534, false},
    };
    const std::string target = root() + "/target";
    makeFolder(target, 0700);
    int n = 0;
    for (const auto& c : cases) {
        const std::string folder = root() + "/case" + std::to_string(n++);
        makeFolder(folder, c.folderMode);
        fs::create_symlink(target, folder + "/link");
        // Only the link's own owner is changed; the folder is root's because the test runs as
        // root.
        ASSERT_EQ(::lchown((folder + "/link").c_str(), c.linkOwner, c.linkOwner), 0);

        auto fd = OnboardingFileIO::openFolderRefusingUserLinks(folder + "/link", false);

        if (c.followed) {
            ASSERT_TRUE(fd) << c.name;
            EXPECT_TRUE(sameFile(fd->get(), target)) << c.name;
        } else {
            ASSERT_FALSE(fd) << c.name;
            // Refused links give the same ENOTDIR folder failure as other refusals.
            EXPECT_EQ(fd.error(), (Failure{Kind::folder, ENOTDIR})) << c.name;
        }
    }
}

TEST(OnboardingFileIO, BelowAProjectRootEvenRootOwnedLinksAreRefused) {
    // A repository cloned by root holds root-owned links in root-owned
    // folders; below a project root they are the repository's, not the
    // system's, and must never be followed.
    if (::getuid() != 0) GTEST_SKIP() << "root-owned links need root";
    const std::string project = root() + "/repo";
    makeFolder(project + "/.qev", 0755);
    makeFolder(root() + "/elsewhere", 0755);
    fs::create_symlink(root() + "/elsewhere", project + "/.qev/findings");
    ASSERT_EQ(::lchown((project + "/.qev/findings").c_str(), 0, 0), 0);

    // openFolder walks down from the project root, and below it refuses the link although root
    // owns both the link and its 0755 folder.
    auto below = OnboardingFileIO::openFolder(project + "/.qev/findings", project, false);
    ASSERT_FALSE(below);
    EXPECT_EQ(below.error(), (Failure{Kind::folder, ENOTDIR}));
    // The walk from "/" keeps following the system's own links.
    EXPECT_TRUE(OnboardingFileIO::openFolderRefusingUserLinks(project + "/.qev/findings", false));
}

TEST(OnboardingFileIO, TheSystemsOwnTopLevelLinksAreFollowed) {
    struct stat st {};
    // Where /lib is a link, a walk from / must follow it; on other systems there is nothing to
    // check.
    if (::lstat("/lib", &st) != 0 || !S_ISLNK(st.st_mode)) GTEST_SKIP() << "/lib is not a link on this system";
    auto fd = OnboardingFileIO::openFolderRefusingUserLinks("/lib", false);
    // On failure, the errno is printed.
    ASSERT_TRUE(fd) << fd.error().error;
    EXPECT_TRUE(sameFile(fd->get(), "/lib"));
}

TEST(OnboardingFileIO, TargetThatIsALinkIsReplacedAndItsTargetKept) {
    const std::string folder = root() + "/store";
    makeFolder(folder, 0700);
    testsupport::writeFile(root() + "/precious", "keep me");
    // A user link with the target's name points at a file outside the folder.
    userLink(root() + "/precious", folder + "/file.json");

    ASSERT_TRUE(OnboardingFileIO::writePrivately("new", folder + "/file.json"));

    // The link itself is replaced by a regular file holding the new data, and the file it pointed
    // at keeps its content.
    EXPECT_FALSE(fs::is_symlink(folder + "/file.json"));
    EXPECT_EQ(testsupport::readFile(folder + "/file.json"), "new");
    EXPECT_EQ(testsupport::readFile(root() + "/precious"), "keep me");
}

TEST(OnboardingFileIO, FailuresLeaveNoTemporaryFileAndTargetUnchanged) {
    const std::string folder = root() + "/f";
    // A folder where the file should go makes the final rename fail.
    makeFolder(folder + "/target", 0700);  // a folder where the file should go
    testsupport::writeFile(folder + "/plain", "plain");

    auto intoFolder = OnboardingFileIO::writePrivately("data", folder + "/target");
    ASSERT_FALSE(intoFolder);
    // The failure is of kind rename, the folder survives and no temporary file is left behind.
    EXPECT_EQ(intoFolder.error().kind, Kind::rename);
    EXPECT_TRUE(fs::is_directory(folder + "/target"));
    EXPECT_FALSE(hasTemporaryOf(folder, "target"));

    // A regular file in the middle of the path fails the folder walk with ENOTDIR and is left
    // unchanged.
    auto throughFile = OnboardingFileIO::writePrivately("data", folder + "/plain/child");
    ASSERT_FALSE(throughFile);
    EXPECT_EQ(throughFile.error(), (Failure{Kind::folder, ENOTDIR}));
    EXPECT_EQ(testsupport::readFile(folder + "/plain"), "plain");
}

TEST(OnboardingFileIO, DotDotIsResolvedInPathsButRefusedInAWalk) {
    const std::string base = root() + "/dots";
    makeFolder(base, 0700);
    // In a path, never/../file resolves to base/file without never being made.
    ASSERT_TRUE(OnboardingFileIO::writePrivately("x", base + "/never/../file"));
    EXPECT_EQ(testsupport::readFile(base + "/file"), "x");
    EXPECT_FALSE(fs::exists(base + "/never"));

    // In a walk's list of names, .. is refused with EINVAL. Empty names and . are skipped, so the
    // second walk ends at base itself.
    auto walked = OnboardingFileIO::walkRefusingUserLinks(openPlain(base), {"", ".", "sub", "..", "x"}, true);
    ASSERT_FALSE(walked);
    EXPECT_EQ(walked.error(), (Failure{Kind::folder, EINVAL}));

    auto skipped = OnboardingFileIO::walkRefusingUserLinks(openPlain(base), {"", ".", ""}, false);
    ASSERT_TRUE(skipped);
    EXPECT_TRUE(sameFile(skipped->get(), base));
}

TEST(OnboardingFileIO, MissingFolderWithoutCreateIsENOENT) {
    // Without create, a missing first folder gives ENOENT and nothing is made.
    auto fd = OnboardingFileIO::openFolderRefusingUserLinks(root() + "/none/deeper", false);
    ASSERT_FALSE(fd);
    EXPECT_EQ(fd.error(), (Failure{Kind::folder, ENOENT}));
    EXPECT_FALSE(fs::exists(root() + "/none"));
}

TEST(OnboardingFileIO, OpenFolderBelowARoot) {
    const std::string realRoot = root() + "/project";
    makeFolder(realRoot + "/src", 0755);
    makeFolder(root() + "/outside", 0755);
    userLink(realRoot, root() + "/project-link");      // the root's own path may hold links
    userLink(root() + "/outside", realRoot + "/out");  // links below the root are refused

    struct Case {
        std::string path;
        std::string root;
        std::optional<std::string> opens;  // the folder it opens, or none for EINVAL/ENOTDIR
        int error;
    };
    const std::string linkRoot = root() + "/project-link";
    // The root and a folder below it open, also with the root given through a link. A path
    // outside, a sibling differing from project only in its last letter, the root's parent and a
    // .. climbing out all give EINVAL. A link below the root gives ENOTDIR.
    const Case cases[] = {
        {realRoot, realRoot, realRoot, 0},
        {realRoot + "/src", realRoot, realRoot + "/src", 0},
        {linkRoot + "/src", linkRoot, realRoot + "/src", 0},
        {root() + "/outside", realRoot, std::nullopt, EINVAL},
        {root() + "/projecu", realRoot, std::nullopt, EINVAL},
        {root(), realRoot, std::nullopt, EINVAL},
        {realRoot + "/../outside", realRoot, std::nullopt, EINVAL},
        {realRoot + "/out", realRoot, std::nullopt, ENOTDIR},
    };
    for (const auto& c : cases) {
        auto fd = OnboardingFileIO::openFolder(c.path, c.root, false);
        if (c.opens) {
            ASSERT_TRUE(fd) << c.path;
            EXPECT_TRUE(sameFile(fd->get(), *c.opens)) << c.path;
        } else {
            ASSERT_FALSE(fd) << c.path;
            EXPECT_EQ(fd.error(), (Failure{Kind::folder, c.error})) << c.path;
        }
    }
}

TEST(OnboardingFileIO, ReplaceAtomicallyRefusesNamesThatAreNotOneComponent) {
    const std::string folder = root() + "/names";
    makeFolder(folder, 0700);
    UniqueFd dir = openPlain(folder);
    // Empty, dot and dot-dot names and names holding a slash each fail as an open failure with
    // EINVAL, and nothing is created.
    for (const std::string name : {"", ".", "..", "a/b", "/abs"}) {
        auto r = OnboardingFileIO::replaceAtomically("x", name, dir.get(), 0600);
        ASSERT_FALSE(r) << name;
        EXPECT_EQ(r.error(), (Failure{Kind::open, EINVAL})) << name;
    }
    EXPECT_TRUE(entriesOf(folder).empty());
    EXPECT_NE(::fcntl(dir.get(), F_GETFD), -1) << "the caller's folder stays open";
}

TEST(OnboardingFileIO, ReplaceAtomicallySetsTheRequestedModeDespiteTheMask) {
    const std::string folder = root() + "/modes";
    makeFolder(folder, 0755);
    UniqueFd dir = openPlain(folder);
    // Under umask 077, a mode passed only at creation would turn 0644 into 0600; the expectations
    // below show 0644 is kept.
    const mode_t old = ::umask(077);
    auto written = OnboardingFileIO::replaceAtomically("#!/bin/sh\n", "hook", dir.get(), 0644);
    auto privateOne = OnboardingFileIO::replaceAtomically("p", "private", dir.get(), 0600);
    ::umask(old);
    // The mask is restored before these asserts, so a failing assert cannot leave it set for later
    // tests.
    ASSERT_TRUE(written);
    ASSERT_TRUE(privateOne);
    EXPECT_EQ(modeOf(folder + "/hook"), 0644u);
    EXPECT_EQ(modeOf(folder + "/private"), 0600u);
}

TEST(OnboardingFileIO, DescriptorsDoNotLeakIntoChildren) {
    const std::string folder = root() + "/cloexec";
    makeFolder(folder, 0700);
    // With create, the missing folder is made and walked into; openFolder then reopens it below
    // folder.
    auto walked = OnboardingFileIO::openFolderRefusingUserLinks(folder + "/made", true);
    ASSERT_TRUE(walked);
    auto below = OnboardingFileIO::openFolder(folder + "/made", folder, false);
    ASSERT_TRUE(below);

    // The check itself: a descriptor without close-on-exec does reach the child.
    UniqueFd inherited(::dup(walked->get()));
    // dup gives a descriptor without close-on-exec, so the child must see this one; otherwise the
    // checks below could pass for the wrong reason.
    ASSERT_TRUE(leaksIntoChild(inherited.get()));

    for (int fd : {walked->get(), below->get()}) {
        // Both descriptors carry FD_CLOEXEC and are absent in a child started with exec.
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        EXPECT_FALSE(leaksIntoChild(fd));
    }
}

TEST(OnboardingFileIO, ReasonIsThePlatformMessage) {
    // of returns the platform's message text for the errno; the kind plays no part.
    EXPECT_EQ(PrivateWriteReason::of(Failure{Kind::folder, ENOTDIR}), "Not a directory");
    EXPECT_EQ(PrivateWriteReason::of(Failure{Kind::write, ENOSPC}), "No space left on device");
    // Failures with the same errno but different kinds compare equal as PrivateWriteFailure, so
    // the kind does not enter that comparison.
    EXPECT_EQ(PrivateWriteFailure(Failure{Kind::open, EACCES}), PrivateWriteFailure(Failure{Kind::rename, EACCES}));
    EXPECT_EQ(PrivateWriteFailure(Failure{Kind::open, EACCES}).reason, "Permission denied");
}

namespace {

// Sets a file's times `by` into the past.
void age(const std::string& path, std::chrono::seconds by) {
    // Whole seconds only, with zero nanoseconds; both access and modification times are set, and
    // AT_SYMLINK_NOFOLLOW sets a link's own times rather than its target's.
    const timespec then{::time(nullptr) - static_cast<time_t>(by.count()), 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

}  // namespace

// A write killed between its temporary file and the rename leaves the file
// behind; the next write of the same file sweeps the stale ones, and only
// its own.
TEST(OnboardingFileIO, AWriteSweepsItsOwnStaleTemporaryFiles) {
    const std::string folder = root() + "/store";
    makeFolder(folder, 0700);
    // UUID-shaped suffixes; the first two cases show that upper and lower case are both accepted.
    const std::string uuid = "0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D";
    const std::string lower = "0a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c3e";
    struct Case {
        std::string name;
        std::chrono::seconds old;
        bool swept;
    };
    // A file is swept when its name is the hidden target name plus a UUID and it is old enough.
    // One minute old is kept and one hour old is swept, so the grace period lies between the two.
    const std::vector<Case> cases = {
        {".settings.json." + uuid, std::chrono::hours(1), true},
        {".settings.json." + lower, std::chrono::hours(24 * 400), true},
        {".settings.json.0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3F", std::chrono::minutes(1), false},  // may be in flight
        {".other.json." + uuid, std::chrono::hours(1), false},                                    // another file's
        {".settings.json.not-a-uuid", std::chrono::hours(1), false},
        {"settings.json." + uuid, std::chrono::hours(1), false},  // not hidden: not ours
    };
    for (const Case& c : cases) {
        testsupport::writeFile(folder + "/" + c.name, "partial");
        age(folder + "/" + c.name, c.old);
    }
    // A folder and a link with our temporary file's name are left alone.
    fs::create_directory(folder + "/.settings.json.1A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D");
    // Aged past the grace period too, so only their type keeps them.
    age(folder + "/.settings.json.1A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D", std::chrono::hours(1));
    fs::create_symlink(folder + "/.other.json." + uuid,
                       folder + "/.settings.json.2A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D");
    age(folder + "/.settings.json.2A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D", std::chrono::hours(1));

    ASSERT_TRUE(OnboardingFileIO::writePrivately("{}", folder + "/settings.json"));
    // Each case exists afterwards exactly when it was not meant to be swept.
    for (const Case& c : cases) EXPECT_EQ(fs::exists(folder + "/" + c.name), !c.swept) << c.name;
    EXPECT_TRUE(fs::is_directory(folder + "/.settings.json.1A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D"));
    EXPECT_TRUE(fs::is_symlink(folder + "/.settings.json.2A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D"));
    EXPECT_EQ(testsupport::readFile(folder + "/settings.json"), "{}");
}

// Real writers killed at arbitrary moments: once what they left is past the
// grace period, the next write leaves the folder holding the file alone,
// whole.
TEST(OnboardingFileIO, WritersKilledMidWriteLeaveNothingPastTheNextWrite) {
    const std::string folder = root() + "/killed";
    makeFolder(folder, 0700);
    const std::string target = folder + "/state.json";
    // A large payload widens the window in which a kill lands mid-write.
    const std::string payload(256 * 1024, 'x');
    // Each round waits 1000 + (round * 7919) % 20000 microseconds before the kill; round 1 waits
    // 8919 and round 3 waits 4757, so kills spread between about 1 and 21 ms.
    for (int round = 0; round < 40; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child writes until it is killed and never returns to the test body.
            for (;;) (void)OnboardingFileIO::writePrivately(payload, target);
        }
        ::usleep(static_cast<useconds_t>(1000 + (round * 7919) % 20000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    for (const auto& name : entriesOf(folder))
        if (name != "state.json") age(folder + "/" + name, std::chrono::hours(1));

    // All leftovers were aged an hour, past the grace period, so this write sweeps them and the
    // folder holds only the whole file.
    ASSERT_TRUE(OnboardingFileIO::writePrivately(payload, target));
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"state.json"});
    EXPECT_EQ(testsupport::readFile(target), payload);
}

// Several processes making the same missing folders at once: a folder that
// another made between our open and our look is opened, not reported
// missing. Each round starts its writers together behind one pipe.
TEST(OnboardingFileIO, WritersMakingTheSameFoldersAtOnceAllSucceed) {
    constexpr int kRounds = 40;
    constexpr int kWriters = 6;
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        // A new path each round, so every writer finds the same four folders missing.
        const std::string target = root() + "/race" + std::to_string(round) + "/a/b/c/d/list.json";
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> writers;
        for (int w = 0; w < kWriters; ++w) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            // The child closes its copy of the write end, or the pipe would never reach end of
            // file and read would block. read returns at end of file, and the exit status reports
            // the write's success.
            if (pid == 0) {
                ::close(gate[1]);
                char go;
                (void)::read(gate[0], &go, 1);
                ::_exit(OnboardingFileIO::writePrivately("{}", target) ? 0 : 1);
            }
            writers.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);  // end of file releases every writer at once
        for (const pid_t pid : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            // Any writer that did not exit 0, including one killed by a signal, counts as a
            // failure.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(OnboardingFileIO, CreateExclusivelyNeverReplacesATakenName) {
    const std::string folder = root() + "/exclusive";
    makeFolder(folder, 0700);
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    // The file is created with mode 0600.
    ASSERT_TRUE(OnboardingFileIO::createExclusively("first", "a.md", fd.get()));
    EXPECT_EQ(testsupport::readFile(folder + "/a.md"), "first");
    EXPECT_EQ(modeOf(folder + "/a.md"), 0600u);
    auto again = OnboardingFileIO::createExclusively("second", "a.md", fd.get());
    ASSERT_FALSE(again);
    // A taken name fails as a rename failure with EEXIST, and the first content stays.
    EXPECT_EQ(again.error(), (Failure{Kind::rename, EEXIST}));
    EXPECT_EQ(testsupport::readFile(folder + "/a.md"), "first");
    // A dangling link holds the name too, and is not written through.
    fs::create_symlink(folder + "/target", folder + "/b.md");
    // Refused because the link takes the name, and its target is not created.
    EXPECT_FALSE(OnboardingFileIO::createExclusively("x", "b.md", fd.get()));
    EXPECT_FALSE(fs::exists(folder + "/target"));
    EXPECT_EQ(entriesOf(folder).size(), 2u);  // no temporary file left behind
    // A name with a path in it is refused before any open, with EINVAL.
    EXPECT_EQ(OnboardingFileIO::createExclusively("x", "../c.md", fd.get()).error(), (Failure{Kind::open, EINVAL}));
}

// A store that sweeps its own temporary files by a pattern of its own names
// them; a taken temporary name is another writer's and stays as it is.
TEST(OnboardingFileIO, CreateExclusivelyThroughANamedTemporaryFile) {
    const std::string folder = root() + "/named";
    makeFolder(folder, 0700);
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    // With a named temporary, the file gets the given mode 0644, and the temporary is gone
    // afterwards.
    ASSERT_TRUE(OnboardingFileIO::createExclusively("record", "r.json", ".r-1.tmp", fd.get(), 0644));
    EXPECT_EQ(testsupport::readFile(folder + "/r.json"), "record");
    EXPECT_EQ(modeOf(folder + "/r.json"), 0644u);
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"r.json"});

    testsupport::writeFile(folder + "/.r-2.tmp", "someone else's");
    // The temporary's name is taken, so creation fails at open with EEXIST; that file keeps its
    // content and the final name is not made.
    EXPECT_EQ(OnboardingFileIO::createExclusively("x", "s.json", ".r-2.tmp", fd.get(), 0644).error(),
              (Failure{Kind::open, EEXIST}));
    EXPECT_EQ(testsupport::readFile(folder + "/.r-2.tmp"), "someone else's");
    EXPECT_FALSE(fs::exists(folder + "/s.json"));

    struct Refused {
        const char* name;
        const char* temporary;
    };
    // A temporary that climbs out, equals the final name or is empty, or a final name holding a
    // slash, is refused with EINVAL.
    for (const Refused& r : {Refused{"t.json", "../t.tmp"}, Refused{"t.json", "t.json"}, Refused{"t.json", ""},
                             Refused{"a/t.json", ".t.tmp"}})
        EXPECT_EQ(OnboardingFileIO::createExclusively("x", r.name, r.temporary, fd.get(), 0644).error(),
                  (Failure{Kind::open, EINVAL}))
            << r.name << " via " << r.temporary;
    auto left = entriesOf(folder);
    std::sort(left.begin(), left.end());
    // Sorted because directory order is unspecified; only the first record and the other writer's
    // file remain.
    EXPECT_EQ(left, (std::vector<std::string>{".r-2.tmp", "r.json"}));
}
