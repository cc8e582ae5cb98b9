/*
 * Runs RunningBuildProbe against real files and a real process. It spawns a copy of /bin/sleep,
 * reads that child's start time, and builds a probe whose path and start-time callbacks point at
 * the child. It then captures a launch snapshot and changes the file on disk, so the verdict moves
 * from ok to stale to unreadable. captureLaunchSnapshot has to run first, because without it
 * currentReading has nothing to compare. The last test reads the test process itself through
 * selfExecutablePath and the default construction.
 */
#include "qevkit/runtime/buildprobe/running_build_probe.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_env.h"

using namespace qevkit;
using namespace std::chrono_literals;

// posix_spawn is handed this environment, so the child inherits the test's variables.
extern char** environ;

namespace {

// A real executable of our own to probe: a copy of the system's sleep.
std::string helperBinary(const std::string& name) {
    const std::string path = testsupport::TestEnv::current().root + "/" + name;
    // Overwriting lets a second call with another name produce a separate file. owner_all gives
    // the copy execute permission.
    std::filesystem::copy_file("/bin/sleep", path, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// Owns the spawned child. pid stays -1 when the spawn fails, so the destructor only kills with
// SIGKILL and reaps a process that really exists.
struct Child {
    pid_t pid = -1;
    explicit Child(const std::string& path) {
        // The argument "30" keeps sleep alive for 30 seconds, longer than the test runs.
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("30"), nullptr};
        if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid = -1;
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

TEST(RunningBuildProbe, HelperBinaryIsOkThenStaleOnceReplaced) {
    const std::string path = helperBinary("helper");
    Child child(path);
    ASSERT_GT(child.pid, 0);
    const std::optional<TimePoint> started = RunningBuildProbe::processStartedAt(child.pid);
    ASSERT_TRUE(started);
    // The start time must fall within the last 30 s, with 1 s of slack into the future.
    EXPECT_LE(*started, std::chrono::system_clock::now() + 1s);
    EXPECT_GE(*started, std::chrono::system_clock::now() - 30s);

    // The callbacks capture `path` and `started` by reference, so the probe sees the child's
    // values.
    RunningBuildProbe probe({"1.0", "7"}, {[&] { return std::optional(path); }, [&] { return started; }});
    const auto taken = probe.captureLaunchSnapshot(std::chrono::system_clock::now());
    ASSERT_TRUE(taken);
    EXPECT_EQ(probe.currentReading().verdict, BuildFreshnessVerdict::ok);

    // Touching the file keeps it the same file.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now());
    EXPECT_EQ(probe.currentReading().verdict, BuildFreshnessVerdict::ok);

    // A rebuild puts a new file at the path.
    const std::string rebuilt = helperBinary("helper.new");
    // The rename puts a different file under the same path, which is how a rebuild replaces the
    // binary.
    std::filesystem::rename(rebuilt, path);
    const BuildFreshnessReading stale = probe.currentReading();
    EXPECT_EQ(stale.verdict, BuildFreshnessVerdict::stale);
    EXPECT_EQ(stale.runningShortVersion, "1.0");
    EXPECT_TRUE(stale.diskModifiedAt);

    // A second capture keeps the first snapshot.
    const auto again = probe.captureLaunchSnapshot(std::chrono::system_clock::now() + 5s);
    EXPECT_EQ(again, taken);

    std::filesystem::remove(path);
    // With no file at the path, the reading is unreadable rather than stale.
    EXPECT_EQ(probe.currentReading().verdict, BuildFreshnessVerdict::unreadable);
}

TEST(RunningBuildProbe, UnreadableWithoutASnapshot) {
    // The path callback yields nothing, so no snapshot can be taken, and the reading's reason says
    // so.
    RunningBuildProbe probe({"1.0", "7"}, {[] { return std::optional<std::string>(); },
                                           [] { return std::optional(std::chrono::system_clock::now()); }});
    EXPECT_FALSE(probe.captureLaunchSnapshot(std::chrono::system_clock::now()));
    const auto reading = probe.currentReading();
    EXPECT_EQ(reading.verdict, BuildFreshnessVerdict::unreadable);
    EXPECT_NE(reading.reason->find("no launch snapshot"), std::string::npos);
}

TEST(RunningBuildProbe, ReadsThisProcess) {
    const auto self = RunningBuildProbe::selfExecutablePath();
    ASSERT_TRUE(self);
    EXPECT_TRUE(RunningBuildProbe::diskImage(*self));
    // Built from versions only. The assertions need it to find this process's executable and start
    // time by itself.
    RunningBuildProbe probe({"1.0", std::nullopt});
    ASSERT_TRUE(probe.captureLaunchSnapshot(std::chrono::system_clock::now()));
    // Test programs run for a short while; the start time is real.
    const auto reading = probe.currentReading();
    ASSERT_TRUE(reading.launchedAt);
    // The test binary is not replaced while it runs, so any verdict but stale is accepted.
    EXPECT_NE(reading.verdict, BuildFreshnessVerdict::stale);
    // A negative pid yields no start time rather than an error.
    EXPECT_FALSE(RunningBuildProbe::processStartedAt(-5));
}

}  // namespace
