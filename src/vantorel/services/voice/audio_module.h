#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ivukit/voice/calls/ivu_call_detector.h"
#include "ivukit/voice/listen/ivu_listen_ports.h"
#include "ivukit/voice/speech/ivu_pcm_sink.h"

namespace vantorel {

// The desktop's sound (Qt Multimedia and libpulse, some twenty-five shared
// objects with Qt Network and Kerberos behind them) lives in a module the
// program opens when the voice or the microphone is first used, so none of
// it is loaded at start. The module returns one of these from its entry
// function; it is never unloaded. Only header-defined types cross: both
// sides build their vtables from these headers.
class AudioModule {
public:
    using LevelCallback = std::function<void(std::optional<float>)>;
    virtual ~AudioModule() = default;

    // Whether Qt's audio sees a default output now (it looks for the sound
    // server once, when first asked).
    virtual bool hasDefaultOutput() = 0;
    // The player over Qt's audio; made and used on the GUI thread, stopped
    // from any.
    virtual std::shared_ptr<ivukit::IvuPCMSink> makePlayer(LevelCallback onLevel) = 0;
    // Whether a sound server answers now and takes a playback stream.
    virtual bool soundServerReachable(const std::optional<std::string>& server) = 0;
    // A player straight through libpulse, for a server Qt never saw.
    virtual std::shared_ptr<ivukit::IvuPCMSink> makeServerPlayer(LevelCallback onLevel,
                                                                 std::optional<std::string> server) = 0;
    // The call detector's reads over the sound server.
    virtual ivukit::IvuCallDetector::Probe callProbe(std::optional<std::string> server) = 0;
    // The microphone over the sound server.
    virtual std::shared_ptr<ivukit::IvuMicEngine> makeMicEngine(std::optional<std::string> server) = 0;
    // Whether a capture device exists and opens now.
    virtual bool captureDeviceOpens(std::optional<std::string> server) = 0;
};

// The module's file name and its entry function, with C linkage:
// `AudioModule* vantorel_audio_module()`.
inline constexpr const char* kAudioModuleFile = "libvantorel-audio.so";
inline constexpr const char* kAudioModuleEntry = "vantorel_audio_module";
using AudioModuleEntry = AudioModule* (*)();

}  // namespace vantorel
