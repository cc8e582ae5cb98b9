#pragma once
#include <unistd.h>

#include <optional>
#include <string>

#include "ivukit/voice/calls/ivu_call_detector.h"

namespace vantorel {

// The call detector's reads over the sound server (PulseAudio, or PipeWire's
// PulseAudio server): the default source, whether it is running, and the
// source outputs with their process id and program. Each read connects,
// asks, and disconnects within a couple of seconds; no server is a failed
// read. `server` overrides the server address (tests' own server).
ivukit::IvuCallDetector::Probe pulseCallProbe(std::optional<std::string> server = std::nullopt);
// The detector over this desktop's sound server for this process. Inline:
// the module itself never makes a detector, whose code is the program's.
inline ivukit::IvuCallDetector liveCallDetector(std::optional<std::string> server = std::nullopt) {
    return ivukit::IvuCallDetector(pulseCallProbe(std::move(server)), static_cast<std::int32_t>(::getpid()));
}

}  // namespace vantorel
