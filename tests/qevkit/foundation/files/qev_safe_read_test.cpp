#include "qevkit/foundation/files/qev_safe_read.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <functional>
#include <limits>
#include <optional>

#include "file_test_support.h"

using namespace qevkit;
using namespace filetest;
using Outcome = QevSafeRead::Outcome;

TEST(QevSafeRead, ByteCapIsExact) {
    struct Case {
        std::size_t size;
        std::size_t cap;
        Outcome::Kind kind;
    };
    const Case cases[] = {
        {0, 0, Outcome::Kind::data},
        {0, 10, Outcome::Kind::data},
        {10, 10, Outcome::Kind::data},
        {11, 10, Outcome::Kind::tooLarge},
        {1, 0, Outcome::Kind::tooLarge},
        {200'000, 200'000, Outcome::Kind::data},  // larger than one read
        {200'001, 200'000, Outcome::Kind::tooLarge},
        {5, std::numeric_limits<std::size_t>::max(), Outcome::Kind::data},
    };
    // The read into a reused buffer keeps the same cap; the buffer holds
    // only this file's bytes, or nothing.
    UniqueFd folder(::open(root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string buffer(300'000, 'x');
    for (const auto& c : cases) {
        const std::string path = root() + "/file";
        const std::string bytes(c.size, 'q');
        testsupport::writeFile(path, bytes);
        auto outcome = QevSafeRead::regularFileOutcome(path, c.cap);
        EXPECT_EQ(outcome.kind, c.kind) << c.size << " bytes, cap " << c.cap;
        if (c.kind == Outcome::Kind::data) {
            EXPECT_EQ(outcome.bytes, bytes);
        }
        auto into = QevSafeRead::regularFileInFolderInto(folder.get(), "file", c.cap, buffer);
        EXPECT_EQ(into.kind, c.kind) << c.size << " bytes, cap " << c.cap << ", into a buffer";
        EXPECT_TRUE(into.bytes.empty());
        EXPECT_EQ(buffer, c.kind == Outcome::Kind::data ? bytes : std::string()) << c.size << " bytes, cap " << c.cap;
    }
}

// A file whose size says 0 but that holds bytes (the kernel's own files)
// is read whole all the same.
TEST(QevSafeRead, AFileLongerThanItsSizeIsReadWhole) {
    UniqueFd folder(::open("/proc/self", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string buffer;
    auto outcome = QevSafeRead::regularFileInFolderInto(folder.get(), "status", 1 << 20, buffer);
    EXPECT_EQ(outcome.kind, Outcome::Kind::data);
    EXPECT_TRUE(buffer.starts_with("Name:")) << buffer.substr(0, 40);
    EXPECT_NE(buffer.find("\nPid:"), std::string::npos);
    EXPECT_EQ(QevSafeRead::regularFileOutcome("/proc/self/status", 1 << 20).kind, Outcome::Kind::data);
}

TEST(QevSafeRead, RegularFileGivesBytesOnlyWhenThereAreSome) {
    testsupport::writeFile(root() + "/empty", "");
    testsupport::writeFile(root() + "/full", "{}");
    EXPECT_EQ(QevSafeRead::regularFileOutcome(root() + "/empty", 10), Outcome::ofData(""));
    EXPECT_EQ(QevSafeRead::regularFile(root() + "/empty", 10), std::nullopt);
    EXPECT_EQ(QevSafeRead::regularFile(root() + "/full", 10), std::optional<std::string>("{}"));
    EXPECT_EQ(QevSafeRead::regularFile(root() + "/missing", 10), std::nullopt);
}

TEST(QevSafeRead, RefusalsSayWhy) {
    const std::string r = root();
    testsupport::writeFile(r + "/real/file.json", "{}");
    makeFolder(r + "/folder", 0700);
    ASSERT_EQ(::mkfifo((r + "/pipe").c_str(), 0600), 0);  // no writer: a blocking open would hang
    userLink(r + "/real/file.json", r + "/leaf-link");
    userLink(r + "/real", r + "/folder-link");

    struct Case {
        std::string path;
        Outcome expected;
    };
    const Case cases[] = {
        {r + "/real/file.json", Outcome::ofData("{}")},
        {r + "/real/./sub/../file.json", Outcome::ofData("{}")},
        {r + "/missing.json", Outcome::absent()},
        {r + "/missing-folder/file.json", Outcome::absent()},
        {r + "/leaf-link", Outcome::notARegularFile()},
        {r + "/folder", Outcome::notARegularFile()},
        {r + "/pipe", Outcome::notARegularFile()},
        {"/dev/null", Outcome::notARegularFile()},
        {r + "/folder-link/file.json", Outcome::unreadable(ENOTDIR)},
        {r + "/real/file.json/inner", Outcome::unreadable(ENOTDIR)},
    };
    for (const auto& c : cases) EXPECT_EQ(QevSafeRead::regularFileOutcome(c.path, 1024), c.expected) << c.path;
}

TEST(QevSafeRead, ReadsThroughTheSystemsOwnLinks) {
    struct stat st {};
    if (::lstat("/lib", &st) != 0 || !S_ISLNK(st.st_mode) || ::access("/usr/lib/os-release", R_OK) != 0)
        GTEST_SKIP() << "/lib is not a link to /usr/lib here";
    auto outcome = QevSafeRead::regularFileOutcome("/lib/os-release", 1 << 20);
    ASSERT_TRUE(outcome.isData()) << static_cast<int>(outcome.kind) << " " << outcome.error;
    EXPECT_EQ(outcome.bytes, testsupport::readFile("/usr/lib/os-release"));
}

TEST(QevSafeRead, BelowARoot) {
    const std::string project = root() + "/project";
    testsupport::writeFile(project + "/.qev/config.json", "{\"enabled\":true}");
    testsupport::writeFile(root() + "/outside.json", "{}");
    makeFolder(root() + "/elsewhere", 0700);
    testsupport::writeFile(root() + "/elsewhere/config.json", "{}");
    userLink(project, root() + "/project-link");
    userLink(root() + "/elsewhere", project + "/linked");

    struct Case {
        std::string path;
        std::string root;
        Outcome expected;
    };
    const Case cases[] = {
        {project + "/.qev/config.json", project, Outcome::ofData("{\"enabled\":true}")},
        {root() + "/project-link/.qev/config.json", root() + "/project-link", Outcome::ofData("{\"enabled\":true}")},
        {project + "/.qev/missing.json", project, Outcome::absent()},
        {project, project, Outcome::unreadable(EINVAL)},
        {root() + "/outside.json", project, Outcome::unreadable(EINVAL)},
        {project + "/../outside.json", project, Outcome::unreadable(EINVAL)},
        {project + "/linked/config.json", project, Outcome::unreadable(ENOTDIR)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QevSafeRead::regularFileOutcomeBelow(c.path, c.root, 1024), c.expected) << c.path;
}

TEST(QevSafeRead, InAnOpenFolderTheFolderStaysOpen) {
    testsupport::writeFile(root() + "/findings/qev_1.json", "{}");
    UniqueFd folder(::open((root() + "/findings").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(QevSafeRead::regularFileOutcomeInFolder(folder.get(), "qev_1.json", 10), Outcome::ofData("{}"));
    EXPECT_EQ(QevSafeRead::regularFileOutcomeInFolder(folder.get(), "qev_2.json", 10), Outcome::absent());
    EXPECT_NE(::fcntl(folder.get(), F_GETFD), -1);
}

TEST(QevSafeRead, HandleFollowsLinksOnlyWhenAsked) {
    const std::string r = root();
    testsupport::writeFile(r + "/real.txt", "hello");
    userLink(r + "/real.txt", r + "/link.txt");
    ASSERT_EQ(::mkfifo((r + "/pipe").c_str(), 0600), 0);

    auto refused = QevSafeRead::regularFileHandle(r + "/link.txt", false);
    ASSERT_TRUE(std::holds_alternative<Outcome>(refused));
    EXPECT_EQ(std::get<Outcome>(refused), Outcome::notARegularFile());

    auto followed = QevSafeRead::regularFileHandle(r + "/link.txt", true);
    ASSERT_TRUE(std::holds_alternative<UniqueFd>(followed));
    const int fd = std::get<UniqueFd>(followed).get();
    char buffer[16] = {};
    EXPECT_EQ(::read(fd, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer), "hello");
    EXPECT_NE(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);  // a file that blocks on read cannot hold the reader
    EXPECT_FALSE(leaksIntoChild(fd));

    auto pipe = QevSafeRead::regularFileHandle(r + "/pipe", true);
    ASSERT_TRUE(std::holds_alternative<Outcome>(pipe));
    EXPECT_EQ(std::get<Outcome>(pipe), Outcome::notARegularFile());
    auto missing = QevSafeRead::regularFileHandle(r + "/nothing", true);
    ASSERT_TRUE(std::holds_alternative<Outcome>(missing));
    EXPECT_EQ(std::get<Outcome>(missing), Outcome::absent());

    auto plain = QevSafeRead::regularFileHandle(r + "/real.txt", false);
    ASSERT_TRUE(std::holds_alternative<UniqueFd>(plain));
    EXPECT_FALSE(leaksIntoChild(std::get<UniqueFd>(plain).get()));
}

// A folder walked once and its files opened by name: user links refused on
// the way to the folder and at each file.
TEST(QevSafeRead, FolderHandleThenFilesByName) {
    const std::string r = root();
    testsupport::writeFile(r + "/records/a.json", "{}");
    userLink(r + "/records/a.json", r + "/records/link.json");
    userLink(r + "/records", r + "/linked");

    auto linked = QevSafeRead::folderHandle(r + "/linked");
    EXPECT_TRUE(std::holds_alternative<Outcome>(linked));
    auto missing = QevSafeRead::folderHandle(r + "/none");
    ASSERT_TRUE(std::holds_alternative<Outcome>(missing));
    EXPECT_EQ(std::get<Outcome>(missing), Outcome::absent());

    auto folder = QevSafeRead::folderHandle(r + "/records");
    ASSERT_TRUE(std::holds_alternative<UniqueFd>(folder));
    const int fd = std::get<UniqueFd>(folder).get();
    EXPECT_FALSE(leaksIntoChild(fd));
    auto file = QevSafeRead::regularFileHandleInFolder(fd, "a.json");
    ASSERT_TRUE(std::holds_alternative<UniqueFd>(file));
    std::string bytes;
    EXPECT_TRUE(QevSafeRead::handleInto(std::get<UniqueFd>(file).get(), 10, bytes).isData());
    EXPECT_EQ(bytes, "{}");
    auto link = QevSafeRead::regularFileHandleInFolder(fd, "link.json");
    ASSERT_TRUE(std::holds_alternative<Outcome>(link));
    EXPECT_EQ(std::get<Outcome>(link), Outcome::notARegularFile());
    auto gone = QevSafeRead::regularFileHandleInFolder(fd, "b.json");
    ASSERT_TRUE(std::holds_alternative<Outcome>(gone));
    EXPECT_EQ(std::get<Outcome>(gone), Outcome::absent());
}

// A handle read into a buffer kept from call to call: the bytes up to the
// cap, a longer file refused with the buffer left empty.
TEST(QevSafeRead, HandleReadIntoAReusedBuffer) {
    const std::string r = root();
    testsupport::writeFile(r + "/short.txt", "hello");
    testsupport::writeFile(r + "/long.txt", std::string(300, 'x'));
    std::string buffer = "left from before";
    auto shortFile = QevSafeRead::regularFileHandle(r + "/short.txt", false);
    ASSERT_TRUE(std::holds_alternative<UniqueFd>(shortFile));
    EXPECT_EQ(QevSafeRead::handleInto(std::get<UniqueFd>(shortFile).get(), 5, buffer).kind, Outcome::Kind::data);
    EXPECT_EQ(buffer, "hello");
    auto longFile = QevSafeRead::regularFileHandle(r + "/long.txt", false);
    ASSERT_TRUE(std::holds_alternative<UniqueFd>(longFile));
    EXPECT_EQ(QevSafeRead::handleInto(std::get<UniqueFd>(longFile).get(), 299, buffer).kind, Outcome::Kind::tooLarge);
    EXPECT_TRUE(buffer.empty());
}

// A handle read with the status taken when it was opened: the size sizes
// the read, yet a file that grew or shrank since is read as it is now,
// whole, and the cap holds.
TEST(QevSafeRead, HandleReadWithItsStatusTakenReadsTheFileAsItIsNow) {
    const std::string r = root();
    struct Case {
        std::size_t opened;  // the size when the status was taken
        std::size_t now;     // the size when read
        std::size_t cap;
        Outcome::Kind kind;
    };
    const Case cases[] = {
        {5, 5, 100, Outcome::Kind::data},
        {10'000, 10'000, 10'000, Outcome::Kind::data},
        {10'000, 10'001, 10'000, Outcome::Kind::tooLarge},
        {10'000, 25'000, 100'000, Outcome::Kind::data},  // grew past the room sized for it
        {10'000, 4'000, 100'000, Outcome::Kind::data},   // shrank
        {0, 7'000, 100'000, Outcome::Kind::data},
    };
    std::string buffer;
    for (const Case& c : cases) {
        const std::string path = r + "/status.txt";
        std::string bytes(c.opened, 'a');
        testsupport::writeFile(path, bytes);
        UniqueFd folder(::open(r.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat opened {};
        auto file = QevSafeRead::regularFileHandleInFolder(folder.get(), "status.txt", opened);
        ASSERT_TRUE(std::holds_alternative<UniqueFd>(file));
        EXPECT_EQ(static_cast<std::size_t>(opened.st_size), c.opened);
        // Rewritten in place, so the open file sees it.
        bytes = std::string(c.now, 'b');
        ASSERT_EQ(::truncate(path.c_str(), 0), 0);
        {
            UniqueFd out(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
            ASSERT_EQ(::write(out.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        }
        const auto outcome = QevSafeRead::handleInto(std::get<UniqueFd>(file).get(), c.cap, buffer, opened);
        EXPECT_EQ(outcome.kind, c.kind) << c.opened << " then " << c.now;
        EXPECT_EQ(buffer, c.kind == Outcome::Kind::data ? bytes : std::string()) << c.opened << " then " << c.now;
    }
}

namespace {

// Runs `read` in a child, so that a reader that blocks fails the test
// instead of hanging it: the child's exit code, or none after ten seconds.
std::optional<int> exitCodeInTime(const std::function<int()>& read) {
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) ::_exit(read());
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; waited < 1000 && (done = ::waitpid(pid, &status, WNOHANG)) == 0; ++waited) ::usleep(10000);
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return std::nullopt;
    }
    return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

}  // namespace

// A FIFO blocks whoever opens it while no writer has it open, and whoever
// reads it while its writer says nothing; any machine, any user can make
// one. Reached through a link (from a repository's .env, say) or found in a
// folder, it must not hold the reader, whichever way the reader comes.
TEST(QevSafeRead, AFileThatBlocksOnReadDoesNotHoldTheReader) {
    const std::string repo = root() + "/repo";
    fs::create_directories(repo);
    const std::string pipe = repo + "/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    userLink(pipe, repo + "/.env");
    const Outcome refused = Outcome::notARegularFile();

    const std::pair<const char*, std::function<bool()>> readers[] = {
        {"a handle through the link",
         [&] {
             auto handle = QevSafeRead::regularFileHandle(repo + "/.env", true);
             const auto* outcome = std::get_if<Outcome>(&handle);
             return outcome && *outcome == refused;
         }},
        {"the bytes", [&] { return QevSafeRead::regularFileOutcome(pipe, 1024) == refused; }},
        {"the bytes below a root", [&] { return QevSafeRead::regularFileOutcomeBelow(pipe, repo, 1024) == refused; }},
        {"the bytes in an open folder",
         [&] {
             UniqueFd folder(::open(repo.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
             return QevSafeRead::regularFileOutcomeInFolder(folder.get(), "pipe", 1024) == refused;
         }},
        {"the bytes into a buffer",
         [&] {
             UniqueFd folder(::open(repo.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
             std::string buffer;
             return QevSafeRead::regularFileInFolderInto(folder.get(), "pipe", 1024, buffer) == refused &&
                    buffer.empty();
         }},
    };
    for (const bool silentWriter : {false, true}) {
        // A writer that holds the FIFO open and writes nothing: now the open
        // would pass and the read would wait.
        UniqueFd writer(silentWriter ? ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1);
        ASSERT_EQ(static_cast<bool>(writer), silentWriter);
        for (const auto& [name, read] : readers) {
            SCOPED_TRACE(std::string(name) + (silentWriter ? ", a silent writer" : ", no writer"));
            const auto code = exitCodeInTime([&] { return read() ? 0 : 2; });
            ASSERT_TRUE(code.has_value()) << "the reader was held";
            EXPECT_EQ(*code, 0) << "not refused as no regular file";
        }
    }
}

// Some "regular" files block on read: the kernel's log, /proc/kmsg, when it
// holds nothing new. Where it can be opened and holds nothing unread, a
// handle to it gives EAGAIN instead of waiting.
TEST(QevSafeRead, TheKernelLogDoesNotHoldTheReader) {
    const char* kmsg = "/proc/kmsg";
    {
        UniqueFd probe(::open(kmsg, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!probe) GTEST_SKIP() << "the kernel log cannot be opened here";
        pollfd pending{probe.get(), POLLIN, 0};
        if (::poll(&pending, 1, 0) != 0)
            GTEST_SKIP() << "the kernel log holds unread messages: reading would take them from the system's log";
    }
    const std::string link = root() + "/repo/.env";
    fs::create_directories(root() + "/repo");
    userLink(kmsg, link);
    const auto code = exitCodeInTime([&] {
        auto handle = QevSafeRead::regularFileHandle(link, true);
        auto* fd = std::get_if<UniqueFd>(&handle);
        if (!fd) return 2;
        char byte = 0;
        const ssize_t n = ::read(fd->get(), &byte, 1);
        return n < 0 && errno == EAGAIN ? 0 : 3;
    });
    ASSERT_TRUE(code.has_value()) << "the read blocked";
    EXPECT_EQ(*code, 0);
}

TEST(QevSafeRead, UnreadableFileIsEACCES) {
    if (::getuid() == 0) GTEST_SKIP() << "root reads any file whatever its mode";
    testsupport::writeFile(root() + "/locked", "x");
    ::chmod((root() + "/locked").c_str(), 0);
    EXPECT_EQ(QevSafeRead::regularFileOutcome(root() + "/locked", 10), Outcome::unreadable(EACCES));
}
