/*
 * Checks the call detector built over a PulseAudio server. With no server at the address it reads
 * unmeasured. On a private server with a silent microphone it reads notInCall until another
 * process records from that microphone, and then it reads inCall. A detector given the recorder's
 * process id reads notInCall again with read(true).
 */
#include "vantorel-audio/pulse_call_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/test_env.h"
#include "vantorel/services/voice/private_pulse_server.h"

namespace {

TEST(PulseCallProbe, NoServerIsUnmeasured) {
    const std::string nowhere = "unix:" + testsupport::TestEnv::current().root + "/no-server";
    // The address is a socket path under the test root that no server listens on.
    EXPECT_EQ(vantorel::liveCallDetector(nowhere).read(false), ivukit::IvuCallReading::unmeasured);
}

// A private sound server with a silent microphone; parecord captures from it.
TEST(PulseCallProbe, AnotherProgramRecordingIsACall) {
    voicetest::PrivatePulseServer server(testsupport::TestEnv::current().root);
    if (!server.started()) GTEST_SKIP() << "pulseaudio could not start";
    const std::string address = server.address();
    const ivukit::IvuCallDetector detector = vantorel::liveCallDetector(address);
    // A server that started may still not take connections, so this waits for the first measured
    // reading and skips if none comes.
    if (!voicetest::PrivatePulseServer::awaitAnswer(
            [&detector] { return detector.read(false) != ivukit::IvuCallReading::unmeasured; }))
        GTEST_SKIP() << "pulseaudio did not answer";
    EXPECT_EQ(detector.read(false), ivukit::IvuCallReading::notInCall);
    std::vector<std::string> recordEnv = server.env();
    // PULSE_SERVER sends parecord to the private server rather than the user's own.
    recordEnv.push_back("PULSE_SERVER=" + address);
    const pid_t recorder = voicetest::spawnQuiet({"/usr/bin/parecord", "--device=mic", "/dev/null"}, recordEnv);
    ASSERT_GT(recorder, 0);
    ivukit::IvuCallReading reading = ivukit::IvuCallReading::notInCall;
    // parecord needs time to open its stream, so this polls up to 100 times, 50 ms apart, about
    // five seconds in all.
    for (int i = 0; i < 100 && reading != ivukit::IvuCallReading::inCall; ++i) {
        reading = detector.read(false);
        if (reading != ivukit::IvuCallReading::inCall) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(reading, ivukit::IvuCallReading::inCall);
    // Our own capture does not count: the recorder's process is taken as ours.
    const ivukit::IvuCallDetector asRecorder(vantorel::pulseCallProbe(address), recorder);
    EXPECT_EQ(asRecorder.read(true), ivukit::IvuCallReading::notInCall);
    voicetest::endQuietChild(recorder);
}

}  // namespace
