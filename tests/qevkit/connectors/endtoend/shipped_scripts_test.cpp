// The installer and the emitter the application ships, run for real: node
// and bash in the test's own home, an agent settings file in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "qevkit/connectors/connectortest/connector_test.h"
#include "qevkit/connectors/doctor/connector_doctor.h"
#include "qevkit/connectors/installer/ide_installer.h"
#include "support/connectors/connectors_home.h"

using namespace qevkit;

namespace {

// The single node binary every installer run uses. Tests that start it check first that it is
// executable and skip otherwise.
constexpr const char* kShippedNode = "/usr/bin/node";

// A settings file as a person writes one: four-space indents, a hook of
// their own, no line feed at the end.
const std::string kOwnSettings =
    "{\n    \"model\": \"opus\",\n    \"hooks\": {\n        \"Stop\": [\n            {\"hooks\": [{\"type\": "
    "\"command\", \"command\": \"echo done\"}]}\n        ]\n    },\n    \"big\": 12.50\n}";

// Fixture for one test. runner and settings are built from the home member's path, so they are
// declared after it and C++ member order constructs that member first.
struct ShippedScripts {
    connectorstest::ConnectorsHome h;
    ProcessRunner runner{{h.home, {}, {}}};
    std::string settings = h.home + "/.claude/settings.json";

    // Resolves the installer script for the shipped node, the test home and the resource folder.
    // Callers assert the result is engaged, because run() below dereferences it unchecked.
    std::optional<IDEInstallerLocation> location() const {
        return IDEInstallerLocation::resolve(kShippedNode, h.home, testsupport::TestEnv::current().paths.resourceFolder,
                                             runner);
    }
    // Runs one mode and parses its output. The apply flag given to the parser follows the mode, so
    // real runs and dry runs are read by their own rules.
    IDEInstallerResult run(IDEInstallerRun::Mode mode, const std::string& ide = "claude-code") const {
        const ProcessResult r = IDEInstallerRun::run(runner, mode, *location(), ide);
        return IDEInstallerOutput::parse(r.stdoutText, r.stderrText, r.exitCode, IDEInstallerRun::isApply(mode));
    }
};

// Execute permission for this process is what counts: a missing file and a non-executable one both
// read as not installed.
bool nodeIsInstalled() { return ::access(kShippedNode, X_OK) == 0; }

}  // namespace

// Dry run, connect, repeated connect, live test, planned and real disconnect, in that order. At
// the end the user's file must be back byte for byte, indents and missing final line feed
// included.
TEST(ShippedConnectorScripts, ConnectTestAndDisconnectLeaveTheSettingsFileAsItWas) {
    if (!nodeIsInstalled()) GTEST_SKIP() << "node is not installed";
    ShippedScripts s;
    // Written before any run, so every later comparison is against these exact bytes.
    testsupport::writeFile(s.settings, kOwnSettings);
    // Asserted, not expected, so the dereferences of location() below never touch an empty
    // optional.
    ASSERT_TRUE(s.location());
    using M = IDEInstallerRun::Mode;

    // Run directly rather than through run() so the raw stdout can be checked for its header and
    // target path.
    const ProcessResult dry = IDEInstallerRun::run(s.runner, M::connectDryRun, *s.location(), "claude-code");
    EXPECT_EQ(dry.exitCode, 0) << dry.stderrText;
    EXPECT_TRUE(dry.stdoutText.starts_with("DRY RUN · claude-code")) << dry.stdoutText;
    EXPECT_EQ(IDEInstallerOutput::parse(dry.stdoutText, dry.stderrText, dry.exitCode, false).kind,
              IDEInstallerResult::Kind::plan);
    EXPECT_EQ(IDEInstallerOutput::targetFile(dry.stdoutText), s.settings);
    EXPECT_EQ(testsupport::readFile(s.settings), kOwnSettings);
    // A dry run creates not even the connectors root; nothing exists on disk until connect.
    EXPECT_FALSE(std::filesystem::exists(s.h.root));

    const IDEInstallerResult connected = s.run(M::connect);
    ASSERT_EQ(connected.kind, IDEInstallerResult::Kind::done) << connected.text;
    // The backup must exist and hold the original bytes, so the user's own file can always be
    // restored from it.
    ASSERT_TRUE(connected.backup);
    EXPECT_EQ(testsupport::readFile(*connected.backup), kOwnSettings);
    const std::string written = testsupport::readFile(s.settings);
    // The added hook runs the emitter for the stop event, and the user's own hook survives next to
    // it.
    EXPECT_NE(written.find("vl-connector-emit.sh' --ide claude-code --event turn.stop --source Stop"),
              std::string::npos);
    EXPECT_NE(written.find("\"command\": \"echo done\""), std::string::npos);
    // Connect also installs the emitter where the test runner will look for it under the root.
    EXPECT_TRUE(std::filesystem::is_regular_file(ConnectorTestRunner::emitterPath(s.h.root)));
    EXPECT_EQ(IDEInstallerRun::registeredIDs(s.runner, kShippedNode, s.location()->script),
              std::set<std::string>{"claude-code"});
    // A second connect finds nothing to do, so repeated connects never stack hooks or backups.
    EXPECT_EQ(s.run(M::connect).kind, IDEInstallerResult::Kind::nothingToDo);

    // Sends a real event through the installed emitter with this process's environment and the
    // system clock. It must arrive in the spool as delivered.
    const ConnectorTestOutcome tested = ConnectorTestRunner::live().test(
        "claude-code", s.h.home, s.h.root, ConnectorTestRunner::processEnvironmentMap(), SystemClock());
    EXPECT_EQ(tested.kind, ConnectorTestOutcome::Kind::delivered) << tested.words();

    const IDEInstallerResult plan = s.run(M::disconnectDryRun);
    EXPECT_EQ(plan.kind, IDEInstallerResult::Kind::plan) << plan.text;
    // The planned disconnect leaves the connected file untouched.
    EXPECT_EQ(testsupport::readFile(s.settings), written);
    const IDEInstallerResult removed = s.run(M::disconnect);
    ASSERT_EQ(removed.kind, IDEInstallerResult::Kind::done) << removed.text;
    EXPECT_EQ(IDEInstallerOutput::targetFile(removed.text), s.settings);
    // The disconnect backup holds the connected file, and the settings file returns to exactly the
    // user's bytes.
    EXPECT_EQ(testsupport::readFile(*removed.backup), written);
    EXPECT_EQ(testsupport::readFile(s.settings), kOwnSettings);
    // Afterwards nothing is left to remove, and the registration set is engaged but empty.
    EXPECT_EQ(s.run(M::disconnectDryRun).kind, IDEInstallerResult::Kind::nothingToDo);
    EXPECT_EQ(IDEInstallerRun::registeredIDs(s.runner, kShippedNode, s.location()->script), std::set<std::string>{});
}

TEST(ShippedConnectorScripts, RefusesALinkedOrLossySettingsFileAndAnUnverifiedFormat) {
    if (!nodeIsInstalled()) GTEST_SKIP() << "node is not installed";
    ShippedScripts s;
    using M = IDEInstallerRun::Mode;
    // The settings path is a link to a real file elsewhere in the home.
    const std::string real = s.h.home + "/dotfiles/claude-settings.json";
    testsupport::writeFile(real, kOwnSettings);
    std::filesystem::create_directories(s.h.home + "/.claude");
    std::filesystem::create_symlink(real, s.settings);
    // All three modes refuse and name the link path, not its target.
    for (M mode : {M::connectDryRun, M::connect, M::disconnect}) {
        const IDEInstallerResult r = s.run(mode);
        EXPECT_EQ(r.kind, IDEInstallerResult::Kind::refused) << r.text;
        EXPECT_EQ(r.file, s.settings);
    }
    // Neither the target's bytes nor the link itself change.
    EXPECT_EQ(testsupport::readFile(real), kOwnSettings);
    EXPECT_TRUE(std::filesystem::is_symlink(s.settings));

    std::filesystem::remove(s.settings);
    // None of these survive a parse and rewrite as standard JSON. The duplicate key loses one of
    // its values, the 20-digit integer exceeds what a double holds exactly, and the comment is not
    // JSON at all.
    for (const std::string& lossy : {std::string("{\"a\": 1, \"a\": 2}"), std::string("{\"n\": 12345678901234567890}"),
                                     std::string("{\n  // a comment\n  \"a\": 1\n}")}) {
        testsupport::writeFile(s.settings, lossy);
        // Each is refused and the file is left exactly as written.
        EXPECT_EQ(s.run(M::connect).kind, IDEInstallerResult::Kind::refused) << lossy;
        EXPECT_EQ(testsupport::readFile(s.settings), lossy);
    }

    // A format not checked against the agent's documentation is shown, with
    // the warning, and never written.
    const ProcessResult dry = IDEInstallerRun::run(s.runner, M::connectDryRun, *s.location(), "gemini");
    // A format not checked against the agent's documentation still exits nonzero on a dry run. The
    // parser then reads the warning as unusable, not as a plan.
    EXPECT_NE(dry.exitCode, 0);
    EXPECT_NE(dry.stdoutText.find("\u26a0\ufe0f format unverified"), std::string::npos) << dry.stdoutText;
    EXPECT_EQ(IDEInstallerOutput::parse(dry.stdoutText, dry.stderrText, dry.exitCode, false).kind,
              IDEInstallerResult::Kind::unusable);
    // Applying that format is refused, and its settings file is never created.
    EXPECT_EQ(s.run(M::connect, "gemini").kind, IDEInstallerResult::Kind::refused);
    EXPECT_FALSE(std::filesystem::exists(s.h.home + "/.gemini/settings.json"));
    // Some ids are refused even for a dry run.
    EXPECT_EQ(s.run(M::connectDryRun, "zed").kind, IDEInstallerResult::Kind::refused);
}

// A number JSON.stringify would write with another value is refused like
// any other loss; one it writes with the same value (12.50 as 12.5) is not.
TEST(ShippedConnectorScripts, RefusesANumberThatWouldNotBeWrittenBackAsWritten) {
    if (!nodeIsInstalled()) GTEST_SKIP() << "node is not installed";
    ShippedScripts s;
    struct NumberCase {
        const char* literal;
        bool refused;
    };
    // Worked values: 1E400 and -1e999 overflow a double to infinity, the long decimal rounds to 1,
    // the 30-digit integer loses digits, and 1e-400 underflows to 0. 12.50, -2.5E-3 and 1e21 come
    // back as 12.5, -0.0025 and 1e+21, the same values spelled differently.
    const NumberCase cases[] = {
        {"1E400", true},
        {"-1e999", true},
        {"1.0000000000000000000001", true},
        {"123456789012345678901234567890", true},
        {"1e-400", true},
        {"12.50", false},
        {"-2.5E-3", false},
        {"1e21", false},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.literal);
        std::error_code gone;
        // Clears whatever an earlier case's connect installed. The error_code overload makes a
        // missing root a non-event rather than an exception.
        std::filesystem::remove_all(s.h.root, gone);
        // The number sits in an array, so each case is a value, for example {"n": [1E400]}.
        const std::string settings = std::string("{\n  \"n\": [") + c.literal + "]\n}";
        testsupport::writeFile(s.settings, settings);
        const IDEInstallerResult r = s.run(IDEInstallerRun::Mode::connect);
        if (c.refused) {
            EXPECT_EQ(r.kind, IDEInstallerResult::Kind::refused) << r.text;
            // The reason quotes the literal exactly as written, not the value it would become.
            EXPECT_NE(r.reason.find(std::string("holds the number ") + c.literal), std::string::npos) << r.reason;
            EXPECT_EQ(testsupport::readFile(s.settings), settings);
        } else {
            EXPECT_EQ(r.kind, IDEInstallerResult::Kind::done) << r.text << r.reason;
        }
    }
}

TEST(ShippedConnectorScripts, TheEmitterWritesOneEscapedRecordThatTheSpoolAccepts) {
    connectorstest::ConnectorsHome h;
    const std::string emitter = ConnectorTestRunner::emitterPath(h.root);
    std::filesystem::create_directories(h.root + "/bin");
    // The bin folder is made first because copy_file does not create missing parents.
    std::filesystem::copy_file(
        testsupport::TestEnv::current().paths.resourceFolder + "/connectors/vl-connector-emit.sh", emitter);
    // The hook's JSON as an agent hands it over: a file name with a quote,
    // a tab and a dollar sign that must never be expanded or run.
    const std::string hookJson =
        R"({"session_id":"s-1","cwd":"/w","tool_name":"Edit","tool_input":{"file_path":"/w/$(touch PWNED)\tq.c"}})";
    testsupport::writeFile(h.home + "/hook.json", hookJson);
    ProcessRunner runner({h.home, {}, {"/bin/bash"}});
    ProcessRequest request{"/bin/bash",
                           {emitter, "--ide", "claude-code", "--event", "file.edit", "--source", "PostToolUse"}};
    // The hook's JSON arrives on standard input, as an agent passes it.
    request.standardInput = hookJson;
    request.cwd = h.home;
    const ProcessResult r = runner.run(request);
    // Success with empty stdout. The PWNED file never appears, which shows the $(...) inside the
    // path was never run.
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.stdoutText, "");
    EXPECT_FALSE(std::filesystem::exists(h.home + "/PWNED"));
    // The emitter also records a beat for the id, which the doctor can find.
    EXPECT_TRUE(ConnectorDoctor::beatAt(h.root, "claude-code"));

    const ConnectorSpoolReading spool =
        ConnectorSpool::read(h.root, std::chrono::system_clock::now(), std::nullopt, ProjectDiscovery::live());
    const ConnectorIDEReading* reading = spool.reading("claude-code");
    ASSERT_TRUE(reading);
    // Exactly one event, no malformed lines, and that event is counted as a file edit.
    EXPECT_EQ(reading->events, 1);
    EXPECT_EQ(reading->malformedLines, 0);
    EXPECT_EQ(reading->byKind.at(ConnectorEventKind::fileEdit), 1);
    // The spool file name is s-, then the key of the id and session, then .jsonl.
    const std::string file =
        h.ideDir("claude-code") + "/s-" + ConnectorSpool::sessionKey("claude-code", "s-1") + ".jsonl";
    const std::string line = testsupport::readFile(file);
    // The trailing line feed is cut off before parsing. The path must come back with its dollar
    // sign, parentheses and tab intact.
    const auto event =
        ConnectorSpool::parseLine(line.substr(0, line.size() - 1), "claude-code", std::chrono::system_clock::now());
    ASSERT_TRUE(event);
    EXPECT_EQ(event->path, "/w/$(touch PWNED)\tq.c");
    EXPECT_EQ(event->sourceEvent, "PostToolUse");
    EXPECT_EQ(event->tool, "Edit");

    // A line that would pass 8,192 bytes loses its optional members.
    request.standardInput = R"({"session_id":"s-2","cwd":")" + std::string(9'000, 'c') + R"("})";
    EXPECT_EQ(runner.run(request).exitCode, 0);
    const std::string big = testsupport::readFile(h.ideDir("claude-code") + "/s-" +
                                                  ConnectorSpool::sessionKey("claude-code", "s-2") + ".jsonl");
    EXPECT_LE(big.size(), 8'193u);
    EXPECT_TRUE(
        ConnectorSpool::parseLine(big.substr(0, big.size() - 1), "claude-code", std::chrono::system_clock::now()));

    // An id that is no catalog shape writes nothing anywhere.
    request.arguments = {emitter, "--ide", "../../x", "--event", "file.edit"};
    EXPECT_NE(runner.run(request).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(h.root + "/x"));
}
