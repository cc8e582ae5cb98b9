#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "ivukit/voice/speech/ivu_pcm_sink.h"
#include "vantorel/services/voice/lazy_audio_module.h"

namespace vantorel {

// The audio module's player over Qt's audio, made when the first chunk
// arrives (on the GUI thread, where speech is played from), so the module
// is not opened before the voice first speaks. Without the module nothing
// plays (false). A stop before anything was played only says the level is
// none. stopAll may come from any thread.
class IvuModulePlayer final : public ivukit::IvuPCMSink {
public:
    using LevelCallback = std::function<void(std::optional<float>)>;
    IvuModulePlayer(std::shared_ptr<LazyAudioModule> audio, LevelCallback onLevel)
        : audio_(std::move(audio)), onLevel_(std::move(onLevel)) {}

    bool enqueue(std::vector<std::int16_t> pcm, double sampleRate) override;
    void stopAll() override;

private:
    std::shared_ptr<LazyAudioModule> audio_;
    LevelCallback onLevel_;
    std::mutex mutex_;
    std::shared_ptr<ivukit::IvuPCMSink> made_;
};

}  // namespace vantorel
