/*
 * Tests IvuVoiceInstallation, which runs a setup script as a child process, publishes its output
 * as running states and ends as installed or failed. The file also covers the static
 * voiceInstalled check and the shipped setup script. runSetup writes a script into the test root
 * and starts it on a manual scheduler. It pumps the scheduler until the completion callback has
 * fired, then returns every published state, the outcome and the final log. The tests compare the
 * state sequence, the log lines and the outcome, and they probe the child's environment, open
 * descriptors and signal mask from inside the script.
 */
#include "ivukit/voice/install/ivu_voice_installation.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../voice_standin.h"
#include "support/build_places.h"

namespace {

using ivukit::IvuInstallState;
using ivukit::IvuVoiceInstallation;

// Everything one run leaves behind: each published state in order, the log read after completion,
// and the completion result, which stays empty until the callback runs.
struct InstallRun {
    std::vector<IvuInstallState> states;
    std::vector<std::string> log;
    std::optional<bool> installed;
};

// An empty body writes no file, so the script path does not exist; that is how the start-failure
// test gets a script that cannot start. env left as nullopt runs the script with the
// installation's default environment.
InstallRun runSetup(const std::string& scriptBody, std::optional<std::map<std::string, std::string>> env = std::nullopt,
                    const std::string& name = "setup.sh") {
    auto scheduler = std::make_shared<qevkit::ManualScheduler>(std::make_shared<qevkit::ManualClock>());
    const std::string script = testsupport::TestEnv::current().root + "/" + name;
    if (!scriptBody.empty()) testsupport::writeFile(script, scriptBody);
    // "/home/someone" is the HOME the script sees, as the environment test below shows.
    IvuVoiceInstallation installation({}, "/home/someone", scheduler);
    InstallRun run;
    installation.onChange([&](const IvuInstallState& state) { run.states.push_back(state); });
    installation.installVoice(script, env, [&](bool ok) { run.installed = ok; });
    // The test fails here if pumpUntil stops before the completion callback has run.
    EXPECT_TRUE(voicetest::pumpUntil(*scheduler, [&] { return run.installed.has_value(); }));
    run.log = installation.log();
    return run;
}

// Builds the expected state for a run still going, carrying all output lines so far.
IvuInstallState installRunning(std::vector<std::string> lines) {
    return {IvuInstallState::Kind::running, std::move(lines), {}};
}
IvuInstallState installFailed(std::string message) { return {IvuInstallState::Kind::failed, {}, std::move(message)}; }
const IvuInstallState kInstalled{IvuInstallState::Kind::installed, {}, {}};

TEST(IvuVoiceInstallation, ARunPublishesEachLineAndEndsAsItsStatusSays) {
    struct SetupCase {
        const char* name;
        std::string body;
        std::vector<IvuInstallState> states;
        bool installed;
    };
    // Every output line, from stdout or stderr, publishes a new running state holding all lines so
    // far, after an initial empty one. A silent nonzero exit fails with a message naming the exit
    // code, while otherwise the last output line becomes the failure message. Empty lines are
    // skipped, an unended last line still counts, and a line with an invalid byte is dropped
    // whole.
    const std::vector<SetupCase> cases = {
        {"threeLines",
         "echo one; echo two >&2; echo three",
         {installRunning({}), installRunning({"one"}), installRunning({"one", "two"}),
          installRunning({"one", "two", "three"}), kInstalled},
         true},
        {"silentFailure", "exit 3", {installRunning({}), installFailed("The install stopped (exit 3).")}, false},
        {"lastLineIsTheMessage",
         "echo working; echo 'no space left'; exit 1",
         {installRunning({}), installRunning({"working"}), installRunning({"working", "no space left"}),
          installFailed("no space left")},
         false},
        {"emptyLinesAndAnUnendedLast",
         "printf 'a\\n\\n\\nb'",
         {installRunning({}), installRunning({"a"}), installRunning({"a", "b"}), kInstalled},
         true},
        {"brokenBytesDropped",
         "printf 'caf\\xff\\nok\\n'",
         {installRunning({}), installRunning({"ok"}), kInstalled},
         true},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const InstallRun run = runSetup(c.body);
        EXPECT_EQ(run.states, c.states);
        EXPECT_EQ(run.installed, c.installed);
    }
}

// Only the script's file name, not its full path, appears in the failure message.
TEST(IvuVoiceInstallation, AScriptThatCannotStartFailsWithItsName) {
    const InstallRun run = runSetup("", std::nullopt, "missing-setup.sh");
    ASSERT_FALSE(run.states.empty());
    EXPECT_EQ(run.states.back(), installFailed("Could not start the install: missing-setup.sh."));
}

// After dropping the variables the shell sets by itself, the default environment holds only HOME
// and PATH. When an env map is given, its variables reach the script.
TEST(IvuVoiceInstallation, TheScriptSeesOnlyHomeAndAPlainPath) {
    const InstallRun plain = runSetup("env | sort | grep -v -e '^PWD=' -e '^SHLVL=' -e '^_='");
    EXPECT_EQ(plain.log, (std::vector<std::string>{"HOME=/home/someone", "PATH=/usr/local/bin:/usr/bin:/bin"}));
    const InstallRun given = runSetup("echo \"$ONLY\"", std::map<std::string, std::string>{{"ONLY", "this"}});
    EXPECT_EQ(given.log, (std::vector<std::string>{"this"}));
}

// A descriptor the application opened without close-on-exec and a signal
// the calling thread blocks stay the application's: the script sees neither.
TEST(IvuVoiceInstallation, TheScriptGetsNoDescriptorOfOursAndNoBlockedSignal) {
    const std::string leaked = testsupport::TestEnv::current().root + "/leaked.txt";
    testsupport::writeFile(leaked, "x");
    const int leakedFd = ::open(leaked.c_str(), O_RDONLY);  // no O_CLOEXEC, as a careless library would
    ASSERT_GE(leakedFd, 3);
    sigset_t usr1, saved;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);  // signal 10 on Linux
    static_assert(SIGUSR1 == 10);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &usr1, &saved), 0);
    // /proc/$$/fd shows whether the descriptor number is open in the script's shell. SigBlk in
    // /proc/$$/status is a hex mask where signal n is bit n - 1, so bit 9 tests signal 10.
    const InstallRun run = runSetup("[ -e /proc/$$/fd/" + std::to_string(leakedFd) +
                                    " ] && echo leaked || echo closed; "
                                    "blocked=$(grep SigBlk /proc/$$/status | cut -f2); "
                                    "(( 0x$blocked & (1 << (10 - 1)) )) && echo usr1-blocked || echo usr1-open");
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    ::close(leakedFd);
    EXPECT_EQ(run.log, (std::vector<std::string>{"closed", "usr1-open"}));
}

// The second call comes while the first script is still running; the log holds only the first
// script's output.
TEST(IvuVoiceInstallation, ASecondCallWhileRunningChangesNothing) {
    auto scheduler = std::make_shared<qevkit::ManualScheduler>(std::make_shared<qevkit::ManualClock>());
    const std::string root = testsupport::TestEnv::current().root;
    testsupport::writeFile(root + "/first.sh", "echo first");
    testsupport::writeFile(root + "/second.sh", "echo second");
    IvuVoiceInstallation installation({}, "/home/someone", scheduler);
    int ends = 0;
    installation.installVoice(root + "/first.sh", std::nullopt, [&](bool) { ++ends; });
    installation.installVoice(root + "/second.sh", std::nullopt, [&](bool) { ++ends; });
    ASSERT_TRUE(voicetest::pumpUntil(*scheduler, [&] { return ends == 1; }));
    EXPECT_EQ(installation.log(), std::vector<std::string>{"first"});
}

// voiceInstalled is true only when the program is executable, the voice map file exists and the
// model path is a folder. Each false case breaks exactly one of these.
TEST(IvuVoiceInstallation, TheVoiceIsInstalledOnlyWithAllThreeInPlace) {
    const std::string root = testsupport::TestEnv::current().root;
    testsupport::writeFile(root + "/program", "#!/bin/sh\n");
    ::chmod((root + "/program").c_str(), 0755);
    testsupport::writeFile(root + "/plain", "");
    testsupport::writeFile(root + "/voices.json", "{}");
    testsupport::writeFile(root + "/data/phontab", "");
    struct PlaceCase {
        const char* name;
        ivukit::IvuSidecarInstall install;
        bool installed;
    };
    const std::vector<PlaceCase> cases = {
        {"allThere", {root + "/program", root + "/voices.json", root + "/data", 600}, true},
        {"programNotExecutable", {root + "/plain", root + "/voices.json", root + "/data", 600}, false},
        {"noMap", {root + "/program", root + "/none.json", root + "/data", 600}, false},
        {"modelIsAFile", {root + "/program", root + "/voices.json", root + "/plain", 600}, false},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IvuVoiceInstallation::voiceInstalled(c.install), c.installed);
    }
}

// Runs the shipped setup script against the built voice program and the standard data folder. The
// cases cover a ready voice, a missing program and missing voice data. In each case the last log
// line is the script's own closing message.
TEST(IvuVoiceSetupScript, ChecksThePlacesSaysHelloAndNamesTheMissingPackage) {
    const std::string setup = std::string(testsupport::fixturesFolder()) + "/../../resources/ivu-voice/setup.sh";
    const std::string program = std::string(testsupport::buildFolder()) + "/libexec/vantorel/ivu-voiced";
    const std::string data =
        ivukit::IvuSidecarInstall::standard("/", ivukit::IvuSidecarInstall::espeakDataFolders()).modelDir;
    struct ScriptCase {
        const char* name;
        std::map<std::string, std::string> env;
        bool installed;
        std::string last;
    };
    const std::string root = testsupport::TestEnv::current().root;
    const std::vector<ScriptCase> cases = {
        {"ready", {{"IVU_VOICED", program}, {"IVU_VOICE_MODEL_DIR", data}}, true, "The voice is ready."},
        {"noProgram",
         {{"IVU_VOICED", root + "/none"}},
         false,
         "The voice program is missing: " + root + "/none. Reinstall Vantorel."},
        {"noData",
         {{"IVU_VOICED", program}, {"IVU_VOICE_MODEL_DIR", root}},
         false,
         "espeak-ng's voice data is missing: install the package espeak-ng-data (sudo apt install espeak-ng-data)."},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> env = c.env;
        // Set beside the case's variables, so every case runs with a known HOME and a PATH of
        // system folders only.
        env["HOME"] = "/home/someone";
        env["PATH"] = "/usr/bin:/bin";
        auto scheduler = std::make_shared<qevkit::ManualScheduler>(std::make_shared<qevkit::ManualClock>());
        IvuVoiceInstallation installation({}, "/home/someone", scheduler);
        std::optional<bool> installed;
        installation.installVoice(setup, env, [&](bool ok) { installed = ok; });
        ASSERT_TRUE(voicetest::pumpUntil(*scheduler, [&] { return installed.has_value(); }));
        EXPECT_EQ(installed, c.installed);
        ASSERT_FALSE(installation.log().empty());
        EXPECT_EQ(installation.log().back(), c.last);
    }
}

}  // namespace
