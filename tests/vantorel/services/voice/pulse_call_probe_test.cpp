#include "vantorel/services/voice/pulse_call_probe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/test_env.h"

extern char** environ;

namespace {

pid_t spawnForCalls(std::vector<std::string> args, const std::vector<std::string>& env) {
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = env;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void endCallsChild(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

TEST(PulseCallProbe, NoServerIsUnmeasured) {
    const std::string nowhere = "unix:" + testsupport::TestEnv::current().root + "/no-server";
    EXPECT_EQ(vantorel::liveCallDetector(nowhere).read(false), ivukit::IvuCallReading::unmeasured);
}

// A private sound server with a silent microphone; parecord captures from it.
TEST(PulseCallProbe, AnotherProgramRecordingIsACall) {
    const std::string root = testsupport::TestEnv::current().root;
    const std::string socket = root + "/pulse-native";
    const std::vector<std::string> env{"HOME=" + root, "XDG_RUNTIME_DIR=" + root, "PATH=/usr/bin:/bin"};
    const pid_t server =
        spawnForCalls({"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                       "--system=no", "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
                       "module-null-sink sink_name=out", "-L", "module-null-source source_name=mic"},
                      env);
    if (server <= 0) GTEST_SKIP() << "pulseaudio could not start";
    const std::string address = "unix:" + socket;
    const ivukit::IvuCallDetector detector = vantorel::liveCallDetector(address);
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
        up = detector.read(false) != ivukit::IvuCallReading::unmeasured;
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!up) {
        endCallsChild(server);
        GTEST_SKIP() << "pulseaudio did not answer";
    }
    EXPECT_EQ(detector.read(false), ivukit::IvuCallReading::notInCall);
    std::vector<std::string> recordEnv = env;
    recordEnv.push_back("PULSE_SERVER=" + address);
    const pid_t recorder = spawnForCalls({"/usr/bin/parecord", "--device=mic", "/dev/null"}, recordEnv);
    ASSERT_GT(recorder, 0);
    ivukit::IvuCallReading reading = ivukit::IvuCallReading::notInCall;
    for (int i = 0; i < 100 && reading != ivukit::IvuCallReading::inCall; ++i) {
        reading = detector.read(false);
        if (reading != ivukit::IvuCallReading::inCall) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(reading, ivukit::IvuCallReading::inCall);
    // Our own capture does not count: the recorder's process is taken as ours.
    const ivukit::IvuCallDetector asRecorder(vantorel::pulseCallProbe(address), recorder);
    EXPECT_EQ(asRecorder.read(true), ivukit::IvuCallReading::notInCall);
    endCallsChild(recorder);
    endCallsChild(server);
}

}  // namespace
