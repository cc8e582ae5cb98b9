/*
 * Tests IvuCallDetector, which decides whether the user seems to be in a call. It reads the
 * default input device, whether that device is running, and which processes capture audio from it.
 * The detector takes three read functions plus its own process id (42 here). Each case feeds fixed
 * values through those functions and checks the reading. holdsSpeech then holds speech for every
 * reading except notInCall.
 */
#include "ivukit/voice/calls/ivu_call_detector.h"

#include <gtest/gtest.h>

namespace {

using ivukit::IvuCallDetector;
using ivukit::IvuCallReading;
using Process = IvuCallDetector::AudioProcess;

TEST(IvuCallDetector, ReadsTheDefaultMicrophoneAndWhoElseCaptures) {
    struct CallCase {
        const char* name;
        IvuCallDetector::DeviceRead input;
        std::optional<bool> running;
        std::optional<std::vector<Process>> processes;
        bool ownCapture;
        IvuCallReading expected;
    };
    // The default input is device 7, and onMic says a process captures from that same device.
    const IvuCallDetector::DeviceRead mic{IvuCallDetector::DeviceRead::Kind::device, 7};
    const std::vector<std::uint32_t> onMic{7};
    // No device gives notInCall, a failed device read gives unmeasured, and an unknown running
    // state gives unmeasured. If the device is running but no process list is available, the
    // result is unmeasured while we capture ourselves and inCall otherwise. With a list, our own
    // pid and the listed sibling bundle are ignored. Another process capturing on device 7, or one
    // whose devices can't be read, gives inCall. One on device 3 or one not capturing does not.
    const std::vector<CallCase> cases = {
        {"noMicrophone",
         {IvuCallDetector::DeviceRead::Kind::none, 0},
         true,
         std::nullopt,
         false,
         IvuCallReading::notInCall},
        {"noServer",
         {IvuCallDetector::DeviceRead::Kind::failed, 0},
         true,
         std::nullopt,
         false,
         IvuCallReading::unmeasured},
        {"runningUnknown", mic, std::nullopt, std::vector<Process>{}, false, IvuCallReading::unmeasured},
        {"idleMicrophone", mic, false, std::nullopt, false, IvuCallReading::notInCall},
        {"noListWhileWeCapture", mic, true, std::nullopt, true, IvuCallReading::unmeasured},
        {"noListOtherwise", mic, true, std::nullopt, false, IvuCallReading::inCall},
        {"onlyUs", mic, true, std::vector<Process>{{42, std::nullopt, true, onMic}}, true, IvuCallReading::notInCall},
        {"ourFamily", mic, true, std::vector<Process>{{9, "com.marquent.qevpipeline", true, onMic}}, false,
         IvuCallReading::notInCall},
        {"someoneElse", mic, true, std::vector<Process>{{9, std::nullopt, true, onMic}}, false, IvuCallReading::inCall},
        {"anotherMicrophone", mic, true, std::vector<Process>{{9, "zoom", true, std::vector<std::uint32_t>{3}}}, false,
         IvuCallReading::notInCall},
        {"devicesUnreadable", mic, true, std::vector<Process>{{9, "zoom", true, std::nullopt}}, false,
         IvuCallReading::inCall},
        {"notCapturing", mic, true, std::vector<Process>{{9, "zoom", false, onMic}}, false, IvuCallReading::notInCall},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        int processReads = 0;
        // The functions come in order: device, running state for a device id, then the process
        // list. The 42 is the detector's own pid, which the onlyUs case matches.
        IvuCallDetector detector({[&] { return c.input; }, [&](std::uint32_t) { return c.running; },
                                  [&] {
                                      ++processReads;
                                      return c.processes;
                                  }},
                                 42);
        EXPECT_EQ(detector.read(c.ownCapture), c.expected);
        // Without a device, the process list is never asked for.
        if (c.input.kind != IvuCallDetector::DeviceRead::Kind::device) {
            EXPECT_EQ(processReads, 0);
        }
    }
    EXPECT_FALSE(ivukit::holdsSpeech(IvuCallReading::notInCall));
    EXPECT_TRUE(ivukit::holdsSpeech(IvuCallReading::unmeasured));
    EXPECT_TRUE(ivukit::holdsSpeech(IvuCallReading::inCall));
}

}  // namespace
