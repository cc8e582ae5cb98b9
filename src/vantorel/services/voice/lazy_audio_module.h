#pragma once
#include <expected>
#include <memory>
#include <mutex>
#include <string>

#include "vantorel/services/voice/audio_module.h"

namespace vantorel {

// The audio module at one path, opened when first asked for: the voice's
// first utterance, the call check or the microphone's readiness. Opened
// once and never closed; a failure is kept, logged once, and names the
// module and what the loader said. Safe from any thread.
class LazyAudioModule {
public:
    explicit LazyAudioModule(std::string path) : path_(std::move(path)) {}
    // The installed module beside the program under `prefix`:
    // <prefix>/<libdir>/vantorel/libvantorel-audio.so.
    static std::shared_ptr<LazyAudioModule> installed(const std::string& prefix);

    const std::string& path() const { return path_; }
    // The module, or why it could not be loaded.
    const std::expected<AudioModule*, std::string>& get();
    // The module when it loads, else none.
    AudioModule* module();

private:
    std::string path_;
    std::once_flag once_;
    std::expected<AudioModule*, std::string> module_ = std::unexpected(std::string());
};

}  // namespace vantorel
