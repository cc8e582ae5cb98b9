/*
 * Tests UpdateInstaller. preflight decides whether an install location may update itself. stage
 * unpacks a tarball into a private folder beside the install and checks version, identifier and
 * gate on it. install swaps the staged copy in and swaps back if the copy fails the gate in place.
 * discard removes what staging left, and relaunch starts a shell helper that waits for the old
 * process before starting the new one. Install tests end by checking that strays() is zero, so
 * nothing is left beside the install.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stop_token>
#include <thread>

#include <gtest/gtest.h>

#include "install_fixture.h"
#include "qevkit/foundation/process/process_runner.h"

// Passed to posix_spawn so the sleeper inherits the test's environment.
extern char** environ;

namespace {

using appupdate::InstallRefusal;
using appupdate::UpdateInstaller;
using K = InstallRefusal::Kind;

TEST(UpdateInstaller, PreflightRefusesWhatCannotUpdateItself) {
    installtest::InstallHome h;
    const auto folders = UpdateInstaller::defaultApplicationsFolders(h.home);
    // With no team id, whether nullopt or empty, the running build counts as unsigned.
    EXPECT_EQ(UpdateInstaller::preflight(h.app, std::nullopt, folders), InstallRefusal::of(K::unsignedRunningBuild));
    EXPECT_EQ(UpdateInstaller::preflight(h.app, "", folders), InstallRefusal::of(K::unsignedRunningBuild));
    EXPECT_EQ(UpdateInstaller::preflight(h.app, "team", folders), std::nullopt);
    // A location outside the applications folders is refused, with its parent folder as the
    // detail; a subfolder of one is not enough.
    EXPECT_EQ(UpdateInstaller::preflight("/usr/lib/vantorel", "team", folders),
              InstallRefusal::of(K::notInApplications, "/usr/lib"));
    EXPECT_EQ(UpdateInstaller::preflight(h.opt + "/sub/vantorel", "team", folders),
              InstallRefusal::of(K::notInApplications, h.opt + "/sub"));
    // A folder that is a link to an updatable place counts as that place.
    std::filesystem::create_directory_symlink(h.opt, h.root + "/opt-link");
    EXPECT_EQ(UpdateInstaller::preflight(h.root + "/opt-link/vantorel", "team", folders), std::nullopt);
}

TEST(UpdateInstaller, StagesBesideAndSwapsIn) {
    installtest::InstallHome h;
    const UpdateInstaller installer(h.config());
    testsupport::TestRelease next;
    // An empty stop token means the staging cannot be stopped; the default TestRelease is expected
    // to be 2.0 (200).
    const auto staged = installer.stage(h.tarballOf(next), "2.0", "200", {});
    ASSERT_TRUE(staged) << staged.error().text;
    EXPECT_TRUE(staged->appPath.starts_with(h.opt + "/.vantorel-update-"));
    // The staging folder's permission bits must be exactly owner read, write and execute.
    EXPECT_EQ(std::filesystem::status(std::filesystem::path(staged->appPath).parent_path()).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // Staging alone leaves the running install untouched.
    EXPECT_EQ(h.program(), "#!/bin/sh\necho old\n");
    ASSERT_TRUE(installer.install(*staged));
    EXPECT_EQ(h.program(), "#!/bin/sh\necho new\n");
    // install moves the staged app away, and discard afterwards still clears its folder.
    EXPECT_FALSE(std::filesystem::exists(staged->appPath));
    installer.discard(*staged);
    EXPECT_EQ(h.strays(), 0);
}

TEST(UpdateInstaller, StagingRefusalsLeaveNothingBehind) {
    installtest::InstallHome h;
    const UpdateInstaller installer(h.config());
    testsupport::TestRelease next;
    struct Case {
        std::string archive, version, build;
        InstallRefusal expected;
    };
    auto tampered = next;
    tampered.files["bin/vantorel"] = "#!/bin/sh\necho tampered\n";
    // The entries and their signed listing come from the unmodified release, so changing content
    // afterwards leaves the listed digest stale.
    auto tamperedEntries = next.entries(h.key);
    tamperedEntries.front().content = "#!/bin/sh\necho tampered\n";  // listed digest no longer matches
    testsupport::writeTarball(h.root + "/tampered.tgz", tamperedEntries);
    testsupport::writeTarball(h.root + "/hostile.tgz", {{"../escape", testsupport::TarEntry::Type::file, "x"}});
    auto older = next;
    older.version = "0.9";
    older.build = "90";
    auto stranger = next;
    stranger.identifier = "com.other.App";
    auto noProgram = next;
    noProgram.files.erase("bin/vantorel");
    // versionMismatch gives the expected value first, then the found one. The wrong identifier
    // reuses that refusal with bundle ids. Only the tampered archive gets as far as the gate.
    const Case cases[] = {
        {h.tarballOf(next, "a.tgz"), "2.1", "210", InstallRefusal::versionMismatch("2.1 (210)", "2.0 (200)")},
        {h.tarballOf(older, "b.tgz"), "0.9", "90", InstallRefusal::of(K::notAnUpgrade)},
        {h.tarballOf(stranger, "c.tgz"), "2.0", "200",
         InstallRefusal::versionMismatch("com.zephraai.Vantorel", "com.other.App")},
        {h.tarballOf(noProgram, "d.tgz"), "2.0", "200", InstallRefusal::of(K::noAppInImage)},
        {h.root + "/tampered.tgz", "2.0", "200", InstallRefusal::gate(appupdate::GateRefusal::notOurs())},
    };
    for (const auto& c : cases) {
        const auto staged = installer.stage(c.archive, c.version, c.build, {});
        ASSERT_FALSE(staged) << c.archive;
        EXPECT_EQ(staged.error(), c.expected) << c.archive;
        EXPECT_EQ(h.strays(), 0) << c.archive;
    }
    // Unsafe paths surface as imageUnreadable, and nothing may appear beside opt, whether under
    // the entry's own name or under the staging prefix.
    const auto hostile = installer.stage(h.root + "/hostile.tgz", "2.0", "200", {});
    EXPECT_EQ(hostile.error().kind, K::imageUnreadable);
    EXPECT_FALSE(std::filesystem::exists(h.opt + "/escape"));
    EXPECT_FALSE(std::filesystem::exists(h.opt + "/.vantorel-update-escape"));
    EXPECT_EQ(h.strays(), 0);
    EXPECT_EQ(h.program(), "#!/bin/sh\necho old\n");
}

// A quit stops the staging from the GUI thread while the unpack runs on
// another: the staging ends before the gate and leaves nothing beside the
// install.
TEST(UpdateInstaller, AStopFromAnotherThreadEndsTheStagingEarly) {
    installtest::InstallHome h;
    auto config = h.config();
    std::atomic<int> gateCalls = 0;
    const auto real = config.gate;
    config.gate = [&](const std::string& a, const std::string& id, const std::string& team) {
        ++gateCalls;
        return real(a, id, team);
    };
    const UpdateInstaller installer(config);
    testsupport::TestRelease large;
    // 4000 files of 256 bytes make the unpack last long enough for the stopper to see the staging
    // folder appear.
    for (int i = 0; i < 4000; ++i) large.files["share/vantorel/data/" + std::to_string(i)] = std::string(256, 'x');
    const std::string archive = h.tarballOf(large);
    std::stop_source stop;
    std::thread stopper([&] {
        // The staging folder beside the install: the unpack is under way.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (h.strays() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        stop.request_stop();
    });
    // The stop is expected to end staging with imageUnreadable "stopped" before any gate call and
    // after removing the staging folder.
    const auto staged = installer.stage(archive, "2.0", "200", stop.get_token());
    stopper.join();
    ASSERT_FALSE(staged);
    EXPECT_EQ(staged.error(), InstallRefusal::of(K::imageUnreadable, "stopped"));
    EXPECT_EQ(gateCalls.load(), 0);
    EXPECT_EQ(h.strays(), 0);
    EXPECT_EQ(h.program(), "#!/bin/sh\necho old\n");
}

TEST(UpdateInstaller, ACopyThatFailsAfterTheSwapIsSwappedBack) {
    installtest::InstallHome h;
    auto config = h.config();
    int calls = 0;
    const auto real = config.gate;
    // The staged copy passes; the same copy once in place does not.
    config.gate = [&](const std::string& a, const std::string& id,
                      const std::string& team) -> std::expected<void, appupdate::GateRefusal> {
        // Counting calls, the first two pass and the third is refused.
        if (++calls == 3) return std::unexpected(appupdate::GateRefusal::notOurs());
        return real(a, id, team);
    };
    const UpdateInstaller installer(config);
    const auto staged = installer.stage(h.tarballOf(testsupport::TestRelease{}), "2.0", "200", {});
    ASSERT_TRUE(staged);
    const auto result = installer.install(*staged);
    ASSERT_FALSE(result);
    // The rollback detail is "gate:" followed by the gate refusal's plain text.
    EXPECT_EQ(result.error(), InstallRefusal::of(K::rolledBack, "gate:notOurs(-67050)"));
    EXPECT_EQ(h.program(), "#!/bin/sh\necho old\n");
    installer.discard(*staged);
    EXPECT_EQ(h.strays(), 0);
}

TEST(InstallRefusal, CodedFormRoundTrips) {
    // Values across the kinds, with and without detail and including a nested GateRefusal, must
    // each survive toJson, dump, parse and fromJson unchanged.
    const InstallRefusal all[] = {InstallRefusal::of(K::unsignedRunningBuild),
                                  InstallRefusal::of(K::notWritable, "/opt"),
                                  InstallRefusal::of(K::notInApplications, "/usr"),
                                  InstallRefusal::of(K::noAppInImage),
                                  InstallRefusal::of(K::imageUnreadable, "why"),
                                  InstallRefusal::gate(appupdate::GateRefusal::unreadable(-7)),
                                  InstallRefusal::versionMismatch("2.1 (210)", "2.0 (200)"),
                                  InstallRefusal::of(K::notAnUpgrade),
                                  InstallRefusal::of(K::needsNewerSystem, "2.40"),
                                  InstallRefusal::of(K::swapFailed, "busy"),
                                  InstallRefusal::of(K::rolledBack, "version:-")};
    for (const auto& r : all) EXPECT_EQ(InstallRefusal::fromJson(nlohmann::json::parse(r.toJson().dump())), r);
    EXPECT_FALSE(InstallRefusal::fromJson(nlohmann::json::object()));
    // A kind missing its required argument is rejected, as are two case keys. Extra keys inside or
    // beside a single case are ignored.
    EXPECT_FALSE(InstallRefusal::fromJson(nlohmann::json::parse(R"({"notWritable":{}})")));
    EXPECT_FALSE(InstallRefusal::fromJson(nlohmann::json::parse(R"({"noAppInImage":{},"notAnUpgrade":{}})")));
    EXPECT_EQ(InstallRefusal::fromJson(nlohmann::json::parse(R"({"noAppInImage":{"x":1},"y":2})")),
              InstallRefusal::of(K::noAppInImage));
}

// A process the helper waits for: `sleep` started by the test, which ends
// and reaps it.
pid_t startSleeper() {
    pid_t pid = 0;
    const char* argv[] = {"/bin/sleep", "30", nullptr};
    posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, const_cast<char**>(argv), environ);
    return pid;
}

// Polls every 20 ms until the limit, then checks once more, so a file that appears right at the
// deadline still counts.
bool waitForFile(const std::string& path, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::filesystem::exists(path);
}

// A fake install whose program writes its own pid to the marker, so the marker only appears once
// the helper starts it. The runner may start only /bin/sh.
struct RelaunchStandIn {
    std::string root = testsupport::TestEnv::current().root;
    std::string app = root + "/install";
    std::string marker = root + "/relaunched";
    qevkit::ProcessRunner runner{{.home = testsupport::TestEnv::current().home, .programs = {"/bin/sh"}}};

    RelaunchStandIn() {
        testsupport::writeFile(app + "/bin/vantorel", "#!/bin/sh\necho \"$$\" > '" + marker + "'\n");
        // owner_all gives the script the execute bit it needs to be run.
        std::filesystem::permissions(app + "/bin/vantorel", std::filesystem::perms::owner_all);
    }
    bool startHelper(pid_t pid, std::chrono::seconds wait) const {
        // The helper is a /bin/sh run of the arguments that relaunchArguments builds.
        qevkit::ProcessRequest request{"/bin/sh", UpdateInstaller::relaunchArguments(pid, app, wait)};
        return runner.start(request);
    }
};

TEST(RelaunchHelper, WaitsForTheOldProcessThenStartsTheInstall) {
    RelaunchStandIn s;
    const auto args = UpdateInstaller::relaunchArguments(42, s.app, std::chrono::seconds(60));
    // Five arguments, with the helper's name "vl-relaunch" in the third place.
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[2], "vl-relaunch");
    const pid_t old = startSleeper();
    ASSERT_TRUE(s.startHelper(old, std::chrono::seconds(20)));
    // While the old process lives, the install must not start.
    EXPECT_FALSE(waitForFile(s.marker, std::chrono::milliseconds(500)));
    ::kill(old, SIGTERM);
    ::waitpid(old, nullptr, 0);
    // Once the old process is ended and reaped, the marker should appear within 5 s.
    EXPECT_TRUE(waitForFile(s.marker, std::chrono::seconds(5)));
}

TEST(RelaunchHelper, GivesUpAtItsLimit) {
    RelaunchStandIn s;
    const pid_t old = startSleeper();
    // The limit is 1 s, and the old process is only killed after 1.8 s, past it, so the helper
    // must already have given up.
    ASSERT_TRUE(s.startHelper(old, std::chrono::seconds(1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    ::kill(old, SIGTERM);
    ::waitpid(old, nullptr, 0);
    EXPECT_FALSE(waitForFile(s.marker, std::chrono::milliseconds(800)));
}

TEST(RelaunchHelper, InstallerAsksToQuitOnlyOnceTheHelperRuns) {
    installtest::InstallHome h;
    auto config = h.config();
    int quits = 0;
    config.requestQuit = [&] { ++quits; };
    EXPECT_FALSE(UpdateInstaller(config).relaunch());  // no runner: nothing starts, nothing quits
    const qevkit::ProcessRunner refusing({.home = h.home});
    config.starter = &refusing;  // /bin/sh is not on its allow-list
    EXPECT_FALSE(UpdateInstaller(config).relaunch());
    // A quit is asked for only once a helper has started, so neither refused start may count one.
    EXPECT_EQ(quits, 0);
}

}  // namespace
