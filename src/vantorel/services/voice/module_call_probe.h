#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ivukit/voice/calls/ivu_call_detector.h"
#include "vantorel/services/voice/lazy_audio_module.h"

namespace vantorel {

// The call detector's reads over the sound server, through the audio module
// opened at the first read; without the module every read fails (which
// holds speech back, as no server does). `server` overrides the server
// address (tests' own server).
ivukit::IvuCallDetector::Probe moduleCallProbe(std::shared_ptr<LazyAudioModule> audio,
                                               std::optional<std::string> server = std::nullopt);

}  // namespace vantorel
