/*
 * Tests IvuHostLease, a host.lease file in a given folder that lets one process at a time be the
 * voice host. acquire() either creates the file with pid, bundle id and whole-second start time,
 * or reports the live holder. An unreadable file is reported while it is younger than the age
 * limit (10 s here) and reclaimed once older. release() removes the file only for its holder. The
 * tests use a manual clock set ahead of the file's time, race two child copies of the test binary,
 * and check holders that have exited or whose pid predates the lease.
 */
#include "ivukit/voice/host/ivu_host_lease.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "support/test_env.h"

// The parent's environment, copied into each spawned child after any extra entries.
extern char** environ;

namespace {

using ivukit::IvuHostLease;
using LeaseKind = IvuHostLease::Outcome::Kind;

std::string leaseFolder() { return testsupport::TestEnv::current().root + "/ivu"; }

qevkit::TimePoint wholeSecondsNow() {
    // Truncated to whole seconds because a start time with a fraction does not decode.
    return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::string leaseOf(std::int32_t pid, const std::string& bundle, qevkit::TimePoint at) {
    return IvuHostLease::Holder{pid, bundle, at}.encoded();
}

std::vector<std::string> leaseFolderEntries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(leaseFolder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(IvuHostLease, HolderIsCompactSortedJsonWithWholeSeconds) {
    // Encoding is compact JSON with sorted keys. Decoding rejects fractional seconds or a missing
    // pid and accepts unknown extra keys.
    const IvuHostLease::Holder holder{42, "com.marquent.vantorel", qevkit::TimePoint(std::chrono::seconds(1772352900))};
    EXPECT_EQ(holder.encoded(), R"({"bundleId":"com.marquent.vantorel","pid":42,"startedAt":"2026-03-01T08:15:00Z"})");
    EXPECT_EQ(IvuHostLease::Holder::decode(holder.encoded()), holder);
    EXPECT_EQ(IvuHostLease::Holder::decode(R"({"bundleId":"x","pid":1,"startedAt":"2026-03-01T08:15:00.5Z"})"),
              std::nullopt);
    EXPECT_EQ(IvuHostLease::Holder::decode(R"({"bundleId":"x","startedAt":"2026-03-01T08:15:00Z"})"), std::nullopt);
    EXPECT_TRUE(
        IvuHostLease::Holder::decode(R"({"bundleId":"x","extra":1,"pid":1,"startedAt":"2026-03-01T08:15:00Z"})"));
}

struct LeaseCase {
    const char* name;
    std::function<void(const std::string& file)> prepare;
    double ageSeconds;  // how far the lease's clock runs ahead of the file
    LeaseKind expected;
    bool fileKept;  // the prepared bytes are still there afterwards
};

TEST(IvuHostLease, AcquireTakesReclaimsOrLeavesTheFileAsItFindsIt) {
    const std::int32_t self = ::getpid();
    const std::int32_t parent = ::getppid();
    const auto write = [](std::string bytes) {
        return [bytes](const std::string& file) { testsupport::writeFile(file, bytes); };
    };
    const std::vector<LeaseCase> cases = {
        {"emptyFolder", [](const std::string&) {}, 0, LeaseKind::acquired, false},
        {"liveOtherHolder", write(leaseOf(parent, "com.marquent.qevpipeline", wholeSecondsNow())), 0, LeaseKind::heldBy,
         true},
        {"ourPidOtherBundle", write(leaseOf(self, "com.marquent.qevpipeline", wholeSecondsNow())), 0, LeaseKind::heldBy,
         true},
        {"ourOwn", write(leaseOf(self, "com.marquent.vantorel", wholeSecondsNow())), 0, LeaseKind::acquired, true},
        {"pidZero", write(leaseOf(0, "com.marquent.qevpipeline", wholeSecondsNow())), 0, LeaseKind::acquired, false},
        {"notJsonYoung", write("not json"), 3, LeaseKind::unreadable, true},
        {"notJsonOld", write("not json"), 11, LeaseKind::acquired, false},
        {"fractionalDateYoung", write(R"({"bundleId":"x","pid":1,"startedAt":"2026-03-01T08:15:00.250Z"})"), 3,
         LeaseKind::unreadable, true},
        {"tooLargeOld", write(std::string(65537, ' ')), 11, LeaseKind::acquired, false},
        {"linkOld",
         [](const std::string& file) {
             testsupport::writeFile(leaseFolder() + "/target", "kept");
             ASSERT_EQ(::symlink("target", file.c_str()), 0);
         },
         11, LeaseKind::acquired, false},
    };
    for (const LeaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(leaseFolder());
        std::filesystem::create_directories(leaseFolder());
        const std::string file = leaseFolder() + "/host.lease";
        c.prepare(file);
        const std::string before = std::filesystem::is_regular_file(file) ? testsupport::readFile(file) : "";
        // Setting the clock ageSeconds ahead of real time makes the file just written look that
        // old.
        qevkit::ManualClock clock(std::chrono::system_clock::now() +
                                  std::chrono::milliseconds(static_cast<int>(c.ageSeconds * 1000)));
        const IvuHostLease lease(leaseFolder(), self, "com.marquent.vantorel", nullptr, clock, 10);
        const IvuHostLease::Outcome outcome = lease.acquire();
        EXPECT_EQ(outcome.kind, c.expected);
        if (c.fileKept) {
            EXPECT_EQ(testsupport::readFile(file), before);
        }
        if (c.expected == LeaseKind::acquired) {
            EXPECT_TRUE(lease.holdsLease());
            // A holder acquiring again gets acquired.
            EXPECT_EQ(lease.acquire(), IvuHostLease::Outcome::acquired());
            // Reclaiming leaves no temporary file whose name contains "reclaim".
            for (const std::string& name : leaseFolderEntries()) EXPECT_EQ(name.find("reclaim"), std::string::npos);
            struct stat st {};
            ASSERT_EQ(::lstat(file.c_str(), &st), 0);
            // Only a freshly written lease is checked for owner-only mode; a kept file keeps
            // whatever mode it had.
            if (!c.fileKept) {
                EXPECT_EQ(st.st_mode & 0777, 0600u);
            }
            EXPECT_TRUE(lease.release());
            EXPECT_FALSE(std::filesystem::exists(file));
        } else {
            EXPECT_FALSE(lease.release());
            // symlink_status also finds a link whose target is gone, so the check covers every
            // file a non-holder left in place.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file)));
        }
        if (std::string(c.name) == "linkOld") {
            EXPECT_EQ(testsupport::readFile(leaseFolder() + "/target"), "kept");
        }
    }
}

TEST(IvuHostLease, OnlyTheConsoleAsksAndNeverAnotherConsole) {
    qevkit::ManualClock clock;
    const IvuHostLease console(leaseFolder(), 1, "com.marquent.vantorel", nullptr, clock, 10);
    const IvuHostLease other(leaseFolder(), 1, "com.marquent.qevpipeline", nullptr, clock, 10);
    const IvuHostLease::Holder pipeline{2, "com.marquent.qevpipeline", {}};
    const IvuHostLease::Holder consoleHolder{2, "com.marquent.vantorel", {}};
    // With the lease's own bundle (the one every other test uses), acquire asks a holder from the
    // other bundle to release, but never a holder with the same bundle. A lease under the other
    // bundle never asks.
    EXPECT_TRUE(console.shouldAskToRelease(pipeline));
    EXPECT_FALSE(console.shouldAskToRelease(consoleHolder));
    EXPECT_FALSE(other.shouldAskToRelease(consoleHolder));
}

struct LeaseChild {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};

LeaseChild spawnLeaseChild(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    // Both pipes are close-on-exec, so in the child only the ends copied onto stdin and stdout
    // survive.
    int in[2], out[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> argStrings = args;
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = extraEnv;
    // Extra entries are placed ahead of the inherited environment.
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    LeaseChild child;
    EXPECT_EQ(::posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    child.input = in[1];
    child.output = out[0];
    return child;
}

// The child's answer among the test runner's own lines.
std::string leaseAnswerOf(int fd) {
    std::string line;
    char c;
    // Reads one byte at a time, discarding lines until one is exactly one of the three answers;
    // end of file gives "no answer".
    while (::read(fd, &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line == "acquired" || line == "heldBy" || line == "unreadable") return line;
        line.clear();
    }
    return "no answer";
}

// Closing input ends the child's wait loop, then the parent reaps the child and returns its wait
// status.
int endLeaseChild(LeaseChild& child) {
    ::close(child.input);
    ::close(child.output);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return status;
}

// Run by the race below as a child process of its own: takes the lease in
// the folder it is given, says what it got and holds on until its input
// closes.
TEST(IvuHostLeaseRaceChild, TakeAndHold) {
    const char* folder = std::getenv("IVU_LEASE_RACE_FOLDER");
    // Skipped in a normal run, where the variable is unset.
    if (!folder) GTEST_SKIP() << "run by the lease race";
    qevkit::SystemClock clock;
    const IvuHostLease lease(folder, ::getpid(), "com.marquent.vantorel", nullptr, clock, 10);
    const IvuHostLease::Outcome outcome = lease.acquire();
    const std::string said = outcome.kind == LeaseKind::acquired ? "acquired\n"
                             : outcome.kind == LeaseKind::heldBy ? "heldBy\n"
                                                                 : "unreadable\n";
    ASSERT_EQ(::write(1, said.data(), said.size()), static_cast<ssize_t>(said.size()));
    char c;
    // Keeps the process and its lease alive until the parent closes the pipe.
    while (::read(0, &c, 1) > 0) {}
}

TEST(IvuHostLease, TwoProcessesRaceAndOneWins) {
    std::filesystem::create_directories(leaseFolder());
    // On Linux /proc/self/exe is this test binary; the filter makes each child run only the
    // holding test.
    const std::vector<std::string> args{"/proc/self/exe", "--gtest_filter=IvuHostLeaseRaceChild.TakeAndHold"};
    std::array<LeaseChild, 2> children{spawnLeaseChild(args, {"IVU_LEASE_RACE_FOLDER=" + leaseFolder()}),
                                       spawnLeaseChild(args, {"IVU_LEASE_RACE_FOLDER=" + leaseFolder()})};
    std::vector<std::string> said{leaseAnswerOf(children[0].output), leaseAnswerOf(children[1].output)};
    // Sorting removes the dependence on which child answered first, so the check is that exactly
    // one child acquired and the other found it held.
    std::sort(said.begin(), said.end());
    EXPECT_EQ(said, (std::vector<std::string>{"acquired", "heldBy"}));
    // Both children are ended only after both answered, so the winner held the lease throughout.
    for (LeaseChild& child : children) endLeaseChild(child);
}

TEST(IvuHostLease, AGoneHolderOrAReusedProcessIdIsNotTheHolder) {
    std::filesystem::create_directories(leaseFolder());
    const std::string file = leaseFolder() + "/host.lease";
    qevkit::SystemClock clock;
    const IvuHostLease lease(leaseFolder(), ::getpid(), "com.marquent.vantorel", nullptr, clock, 10);

    // A child that has ended and been reaped.
    LeaseChild gone = spawnLeaseChild({"/bin/true"}, {});
    endLeaseChild(gone);
    testsupport::writeFile(file, leaseOf(gone.pid, "com.marquent.qevpipeline", wholeSecondsNow()));
    EXPECT_EQ(lease.acquire(), IvuHostLease::Outcome::acquired());
    ASSERT_TRUE(lease.release());

    // A running child: the holder while the lease is younger than it, not
    // when the lease names a time before the child started.
    LeaseChild running = spawnLeaseChild({"/bin/cat"}, {});
    // A lease started a minute before the child existed cannot belong to that process, so a reused
    // pid does not count as the holder.
    const auto minuteAgo = wholeSecondsNow() - std::chrono::minutes(1);
    testsupport::writeFile(file, leaseOf(running.pid, "com.marquent.qevpipeline", wholeSecondsNow()));
    EXPECT_EQ(lease.acquire().kind, LeaseKind::heldBy);
    testsupport::writeFile(file, leaseOf(running.pid, "com.marquent.qevpipeline", minuteAgo));
    EXPECT_EQ(lease.acquire(), IvuHostLease::Outcome::acquired());
    // Closing its input ends the cat child.
    endLeaseChild(running);
}

}  // namespace
