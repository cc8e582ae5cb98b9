// The audio module's entry: the program opens this library when the voice
// or the microphone is first used, and asks it for its sound.
#include <QAudioDevice>
#include <QMediaDevices>

#include "vantorel-audio/ivu_audio_player.h"
#include "vantorel-audio/ivu_pulse_mic_engine.h"
#include "vantorel-audio/ivu_pulse_player.h"
#include "vantorel-audio/pulse_call_probe.h"
#include "vantorel/services/voice/audio_module.h"

namespace vantorel {
namespace {

// The desktop implementation. The default output and the plain player go through Qt Multimedia;
// the server player, call probe and microphone go through the PulseAudio classes, and the optional
// server name is passed to each unchanged.
class DesktopAudio final : public AudioModule {
public:
    // Checks only that a default output device exists, not which formats it takes.
    bool hasDefaultOutput() override { return !QMediaDevices::defaultAudioOutput().isNull(); }
    std::shared_ptr<ivukit::IvuPCMSink> makePlayer(LevelCallback onLevel) override {
        return std::make_shared<IvuAudioPlayer>(std::move(onLevel));
    }
    bool soundServerReachable(const std::optional<std::string>& server) override {
        return IvuPulsePlayer::reachable(server);
    }
    std::shared_ptr<ivukit::IvuPCMSink> makeServerPlayer(LevelCallback onLevel,
                                                         std::optional<std::string> server) override {
        return std::make_shared<IvuPulsePlayer>(std::move(onLevel), std::move(server));
    }
    ivukit::IvuCallDetector::Probe callProbe(std::optional<std::string> server) override {
        return pulseCallProbe(std::move(server));
    }
    std::shared_ptr<ivukit::IvuMicEngine> makeMicEngine(std::optional<std::string> server) override {
        return std::make_shared<IvuPulseMicEngine>(std::move(server));
    }
    bool captureDeviceOpens(std::optional<std::string> server) override {
        return IvuPulseMicEngine::captureDeviceOpens(std::move(server));
    }
};

}  // namespace
}  // namespace vantorel

// C linkage and default visibility let the program find this entry by name once the library is
// opened. Every call returns the same function-local static instance, which is built on the first
// call and is not owned by the caller.
extern "C" __attribute__((visibility("default"))) vantorel::AudioModule* vantorel_audio_module() {
    static vantorel::DesktopAudio audio;
    return &audio;
}
