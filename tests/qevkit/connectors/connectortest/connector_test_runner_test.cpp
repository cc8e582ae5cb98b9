/*
 * Tests for ConnectorTestRunner and ConnectorLauncher. The runner looks for the emitter under the
 * connectors root and refuses it if it is missing, a link, or not a file. Otherwise it runs the
 * emitter through an injected launch function with fixed arguments and a timeout, then decides
 * delivery only from what the spool holds afterwards. Most tests inject a fake launcher that
 * writes spool records or heartbeats itself. The launcher tests start real /bin/bash processes to
 * check which executable is allowed, the child's environment and descriptors, and the ending of an
 * emitter that outlives its timeout.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "qevkit/connectors/connectortest/connector_test.h"
#include "support/connectors/connectors_home.h"

using namespace qevkit;
using connectorstest::spoolRecord;
using namespace std::chrono_literals;

namespace {

// A clock that stands still at a whole second of the real time, so spool
// stamps written in whole seconds compare exactly.
ManualClock connectorTestClock() {
    return ManualClock(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
}

// Writes a plain file at exactly the path the runner checks, so the emitter counts as installed.
void placeConnectorEmitter(const connectorstest::ConnectorsHome& h, const std::string& body) {
    testsupport::writeFile(ConnectorTestRunner::emitterPath(h.root), body);
}

}  // namespace

// Every refusal here happens before launch: the counter stays at 0 across a missing emitter, a
// linked one and a directory in its place.
TEST(ConnectorTestRunner, RunsNothingWithoutAPlainEmitter) {
    connectorstest::ConnectorsHome h;
    int launches = 0;
    ConnectorTestRunner runner{[&](auto&&...) {
        ++launches;
        return ConnectorLaunchResult{0, false, true};
    }};
    const ManualClock clock = connectorTestClock();
    EXPECT_EQ(runner.test("zed", h.home, h.root, {}, clock).words(),
              "Test not delivered — the connector is not installed on this computer, so connect it first.");
    // The link points at an existing empty file, so only the link itself causes the refusal.
    testsupport::writeFile(h.home + "/emit.sh", "");
    std::filesystem::create_directories(h.root + "/bin");
    std::filesystem::create_symlink(h.home + "/emit.sh", ConnectorTestRunner::emitterPath(h.root));
    EXPECT_EQ(runner.test("zed", h.home, h.root, {}, clock),
              ConnectorTestOutcome::notDelivered("the connector’s emitter is a link, so it was not run"));
    std::filesystem::remove(ConnectorTestRunner::emitterPath(h.root));
    std::filesystem::create_directories(ConnectorTestRunner::emitterPath(h.root));
    EXPECT_EQ(runner.test("zed", h.home, h.root, {}, clock),
              ConnectorTestOutcome::notDelivered("the connector’s emitter is not a file, so it was not run"));
    EXPECT_EQ(launches, 0);
}

// The launch result never decides delivery on its own: exit code 1 still counts as delivered when
// a connector.test record is stamped at most a second before the start. When nothing is delivered,
// the heartbeat and the launch flags only choose the wording.
TEST(ConnectorTestRunner, OnlyTheSpoolDecidesDelivery) {
    connectorstest::ConnectorsHome h;
    placeConnectorEmitter(h, "");
    // A whole-second clock lets start - 1s match the record's second-resolution stamp exactly.
    const ManualClock clock = connectorTestClock();
    const TimePoint start = clock.now();
    struct Case {
        const char* what;
        std::optional<TimePoint> testAt;
        std::optional<TimePoint> beat;
        ConnectorLaunchResult launched;
        ConnectorTestOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"stamped a second before the start",
         start - 1s,
         std::nullopt,
         {1, false, true},
         ConnectorTestOutcome::delivered(start - 1s)},
        {"stamped three seconds before",
         start - 3s,
         std::nullopt,
         {0, false, true},
         ConnectorTestOutcome::notDelivered("the connector did not run")},
        {"a fresh heartbeat without an event",
         start - 3s,
         start,
         {0, false, true},
         ConnectorTestOutcome::notDelivered(
             "the connector ran and wrote nothing (node was not found, or it could not write)")},
        {"not started",
         std::nullopt,
         std::nullopt,
         {-1, false, false},
         ConnectorTestOutcome::notDelivered("the connector could not be started")},
        {"timed out",
         std::nullopt,
         std::nullopt,
         {15, true, true},
         ConnectorTestOutcome::notDelivered("the connector did not finish within 10 seconds")},
    };
    for (const Case& c : cases) {
        // The spool and heartbeat are cleared before each case, so records from one case cannot
        // deliver the next.
        std::filesystem::remove_all(h.spool());
        std::filesystem::remove_all(h.root + "/beat");
        std::map<std::string, std::string> seen;
        // The fake checks the fixed command line and the 10 s timeout, then writes the case's
        // records during the launch, as a real emitter would.
        ConnectorTestRunner runner{[&](const std::string& exe, const std::vector<std::string>& args,
                                       const std::map<std::string, std::string>& environment, double timeout) {
            EXPECT_EQ(exe, "/bin/bash");
            EXPECT_EQ(args, (std::vector<std::string>{ConnectorTestRunner::emitterPath(h.root), "--ide", "zed",
                                                      "--event", "connector.test", "--source", "vantorel"}));
            EXPECT_EQ(timeout, 10.0);
            seen = environment;
            if (c.testAt) {
                h.makeIDE("zed");
                h.append("zed", "t.jsonl", spoolRecord("zed", "connector.test", *c.testAt));
            }
            if (c.beat) h.beat("zed", *c.beat);
            return c.launched;
        }};
        // The caller passes HOME=/elsewhere, but the launch sees the connectors home: the runner
        // sets HOME itself and passes LANG through unchanged.
        EXPECT_EQ(runner.test("zed", h.home, h.root, {{"HOME", "/elsewhere"}, {"LANG", "C"}}, clock), c.outcome)
            << c.what;
        if (c.launched.launched) {
            EXPECT_EQ(seen, (std::map<std::string, std::string>{{"HOME", h.home}, {"LANG", "C"}}));
        }
    }
}

// A linked spool file inside a tool folder is skipped and counted in the message, whereas a linked
// spool folder stops the check with its own wording.
TEST(ConnectorTestRunner, CannotCheckBehindARefusedSpool) {
    connectorstest::ConnectorsHome h;
    placeConnectorEmitter(h, "");
    const ManualClock clock = connectorTestClock();
    ConnectorTestRunner runner{[](auto&&...) { return ConnectorLaunchResult{0, false, true}; }};
    h.makeIDE("zed");
    testsupport::writeFile(h.home + "/t.jsonl", "");
    std::filesystem::create_symlink(h.home + "/t.jsonl", h.ideDir("zed") + "/t.jsonl");
    EXPECT_EQ(runner.test("zed", h.home, h.root, {}, clock),
              ConnectorTestOutcome::couldNotCheck("1 spool path not read — links are never followed"));
    std::filesystem::rename(h.spool(), h.home + "/spool");
    std::filesystem::create_symlink(h.home + "/spool", h.spool());
    EXPECT_EQ(runner.test("zed", h.home, h.root, {}, clock).words(),
              "Couldn't check — " + h.spool() + " is a link, and links are never followed.");
}

// startable() compares the exact path string, so other shells, a trailing slash and a bare name
// are all refused. launch() of a refused path returns a default-constructed result.
TEST(ConnectorLauncher, StartsOnlyTheShellAndVSCodesLauncher) {
    EXPECT_TRUE(ConnectorLauncher::startable("/bin/bash"));
    for (const char* other : {"/bin/sh", "/usr/bin/bash", "/usr/bin/node", "bash", "/bin/bash/"})
        EXPECT_FALSE(ConnectorLauncher::startable(other)) << other;
    EXPECT_EQ(ConnectorLauncher::launch("/bin/sh", {"-c", "true"}, {}, 5), ConnectorLaunchResult{});
}

// The probe script records its environment (minus variables bash sets on its own), whether
// descriptor 77 survived, and where its three standard streams point, then exits with status 3.
TEST(ConnectorLauncher, GivesTheChildExactlyItsEnvironmentNullStreamsAndNoDescriptorOfOurs) {
    const auto& env = testsupport::TestEnv::current();
    const std::string report = env.root + "/launch-report";
    const std::string script = env.root + "/probe.sh";
    testsupport::writeFile(
        script,
        "in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n"
        "if [ -e /proc/$$/fd/77 ]; then kept=yes; else kept=no; fi\n"
        "{ env | grep -v '^_=' | grep -v '^PWD=' | grep -v '^SHLVL=' | sort;\n"
        "  echo \"kept: $kept in: $in out: $out err: $err\"; } > \"$REPORT\"\nexit 3\n");
    // A descriptor of ours without close-on-exec, as a library might leave one.
    const int opened = ::open(script.c_str(), O_RDONLY);
    ASSERT_GE(opened, 0);
    // Descriptor 77 stays open in this process without close-on-exec, yet the child must not see
    // it.
    ASSERT_EQ(::dup2(opened, 77), 77);
    ::close(opened);
    ::setenv("VANTOREL_LAUNCHER_SECRET", "x", 1);
    const ConnectorLaunchResult r =
        ConnectorLauncher::launch("/bin/bash", {script}, {{"REPORT", report}, {"ONLY", "this"}}, 10);
    ::unsetenv("VANTOREL_LAUNCHER_SECRET");
    ::close(77);
    // The fields come back as exit status 3, not timed out, and launched.
    EXPECT_EQ(r, (ConnectorLaunchResult{3, false, true}));
    // Only the two passed variables appear, in sorted order, and all three streams point at
    // /dev/null.
    EXPECT_EQ(testsupport::readFile(report),
              "ONLY=this\nREPORT=" + report + "\nkept: no in: /dev/null out: /dev/null err: /dev/null\n");
}

// The emitter ignores the terminate request, so the launcher must end it some other way. With a 1
// s timeout the run takes at least 1.9 s but stays under 10 s, far short of the 60 s its sleeps
// would take.
TEST(ConnectorLauncher, EndsAnEmitterThatIgnoresTerminationAndTheTestNamesTheTimeOut) {
    connectorstest::ConnectorsHome h;
    placeConnectorEmitter(h, "trap '' TERM\nsleep 30\nsleep 30\n");
    ConnectorTestRunner runner = ConnectorTestRunner::live();
    // timeoutSeconds sets the wording as well as the wait, hence "within 1 seconds" below.
    runner.timeoutSeconds = 1;
    const auto began = std::chrono::steady_clock::now();
    const ConnectorTestOutcome outcome =
        runner.test("zed", h.home, h.root, ConnectorTestRunner::processEnvironmentMap(), SystemClock());
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(outcome, ConnectorTestOutcome::notDelivered("the connector did not finish within 1 seconds"));
    EXPECT_GE(took, 1900ms);  // the terminate request was ignored for its second
    EXPECT_LT(took, 10s);
}
