/*
 * Runs real child processes through ProcessRunner and CodexBarSpendSource::fetch, and checks the
 * SpendSnapshot each run produces. readStandIn writes a shell script at the last candidate path
 * under the test home and makes it executable. It then fetches through a runner whose allow-list
 * is exactly the candidates. A run is judged by what the script prints, not by its exit code. A
 * run past its timeout, a missing program and a program outside the allow-list each give a
 * different result.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/usage/spend/codexbar_spend_source.h"
#include "support/test_env.h"

namespace {

using qevkit::SpendSnapshot;
namespace Source = qevkit::CodexBarSpendSource;

// A fixed reading time, so every loaded snapshot compares equal to one built with the same
// instant.
const qevkit::TimePoint kReadingAt{std::chrono::seconds{1'800'000'000}};

// Puts a stand-in for the usage tool at the home's candidate place and runs
// one reading through a runner that admits exactly the candidates.
SpendSnapshot readStandIn(const std::string& script, double timeoutSeconds = 10) {
    const std::string home = testsupport::TestEnv::current().home;
    const auto candidates = Source::candidates(home);
    // The last candidate is the copy under the home, which the test can write without touching
    // system paths.
    const std::string program = candidates.back();
    testsupport::writeFile(program, "#!/bin/sh\n" + script);
    // owner_all gives the owner read, write and execute rights; without execute the runner could
    // not start the script.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // The allow-list admits exactly the candidates, so this script is started; the last test
    // relies on a path outside the list being refused.
    const qevkit::ProcessRunner runner({home, candidates, {}});
    return Source::fetch(runner, {program}, kReadingAt, timeoutSeconds);
}

TEST(CodexBarReadingTest, StandInRunsJudgedByTheirReport) {
    struct Case {
        std::string script;
        SpendSnapshot expected;
    };
    // A readable report wins over the exit code: the second case exits 2 yet loads. An object
    // report or no output fails, with the exit code in the message, and a non-object element
    // becomes an unknown provider.
    const std::vector<Case> cases = {
        {"echo '[]'\n", SpendSnapshot::loaded({}, kReadingAt)},
        {"echo '[{\"provider\":\"codex\"}]'\nexit 2\n", SpendSnapshot::loaded({{.provider = "codex"}}, kReadingAt)},
        {"echo '{\"providers\":[]}'\n",
         SpendSnapshot::failed("CodexBar exited 0 without a report Vantorel could read")},
        {"exit 4\n", SpendSnapshot::failed("CodexBar exited 4 without a report Vantorel could read")},
        {"echo '[7]'\n",
         SpendSnapshot::loaded(
             {{.provider = "unknown", .errorMessage = "Vantorel couldn't read this provider's report"}}, kReadingAt)},
        // Arguments as the tool is asked: usage --format json --no-color.
        {"[ \"$*\" = 'usage --format json --no-color' ] && echo '[]'\n", SpendSnapshot::loaded({}, kReadingAt)},
    };
    for (const auto& c : cases) EXPECT_EQ(readStandIn(c.script), c.expected) << c.script;
}

TEST(CodexBarReadingTest, WindowLabelsComeThroughTheChild) {
    // The window minutes survive the trip through the child process: 300 is labelled 5-hour and
    // 10080 is labelled Weekly.
    const auto snapshot = readStandIn(
        "echo '[{\"provider\":\"c\",\"usage\":{\"primary\":{\"usedPercent\":50,\"windowMinutes\":300},"
        "\"secondary\":{\"usedPercent\":5,\"windowMinutes\":10080}}}]'\n");
    ASSERT_EQ(snapshot.kind, SpendSnapshot::Kind::loaded);
    ASSERT_EQ(snapshot.providers.size(), 1u);
    const auto windows = snapshot.providers.front().allWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].label, "5-hour");
    EXPECT_EQ(windows[1].label, "Weekly");
}

TEST(CodexBarReadingTest, AProgramThatSleepsPastTheTimeOutFails) {
    // A 0.3-second timeout against a 5-second sleep fails, and the failure text stays the same
    // whatever timeout is passed.
    EXPECT_EQ(readStandIn("sleep 5\necho '[]'\n", 0.3), SpendSnapshot::failed("it didn't answer within a minute"));
}

TEST(CodexBarReadingTest, NoProgramAnywhereIsNotInstalledAndARefusedOneFails) {
    const std::string home = testsupport::TestEnv::current().home;
    const qevkit::ProcessRunner runner({home, {}, {}});
    // Candidates under a home that does not exist name no program, which gives notInstalled rather
    // than a failure.
    EXPECT_EQ(Source::fetch(runner, Source::candidates(home + "/nowhere"), kReadingAt), SpendSnapshot::notInstalled());
    // A folder at a candidate place is no program either.
    std::filesystem::create_directories(home + "/dir/codexbar");
    EXPECT_EQ(Source::fetch(runner, {home + "/dir/codexbar"}, kReadingAt), SpendSnapshot::notInstalled());
    // An executable the runner's allow-list does not admit is never started.
    const std::string stray = home + "/stray";
    testsupport::writeFile(stray, "#!/bin/sh\necho '[]'\n");
    std::filesystem::permissions(stray, std::filesystem::perms::owner_all);
    // A real executable outside the allow-list counts as failing to start, not as not installed.
    EXPECT_EQ(Source::fetch(runner, {stray}, kReadingAt), SpendSnapshot::failed("it couldn't be started"));
}

}  // namespace
