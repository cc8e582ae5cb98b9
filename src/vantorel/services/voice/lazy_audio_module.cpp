/*
 * Loads the audio module library once, on the first get, resolves its entry function and calls it
 * for the module. call_once makes concurrent first calls wait and share one result, success or
 * error. Later calls return that result unchanged.
 */
#include "vantorel/services/voice/lazy_audio_module.h"

#include "qevkit/foundation/core/install_layout.h"
#include "qevkit/foundation/core/lazy_library.h"
#include "qevkit/foundation/core/log.h"

namespace vantorel {

std::shared_ptr<LazyAudioModule> LazyAudioModule::installed(const std::string& prefix) {
    return std::make_shared<LazyAudioModule>(qevkit::InstallLayout::configured().moduleFolder(prefix) + "/" +
                                             kAudioModuleFile);
}

const std::expected<AudioModule*, std::string>& LazyAudioModule::get() {
    std::call_once(once_, [this] {
        module_ = [this]() -> std::expected<AudioModule*, std::string> {
            const auto handle = qevkit::openLazyLibrary(path_);
            if (!handle) return std::unexpected(handle.error());
            AudioModuleEntry entry = nullptr;
            std::string problem;
            if (!qevkit::resolveLazyFunction(*handle, path_, kAudioModuleEntry, entry, problem))
                return std::unexpected(problem);
            AudioModule* made = entry();
            // An entry that returns null becomes an error naming the path.
            if (!made) return std::unexpected(path_ + " could not be loaded: it made no audio");
            return made;
        }();
        // Logged inside call_once, so a failure is reported only once.
        if (!module_) qevkit::Log::application("voice").error("no sound: " + module_.error());
    });
    return module_;
}

AudioModule* LazyAudioModule::module() {
    const auto& loaded = get();
    // Hides the reason: callers see only null.
    return loaded ? *loaded : nullptr;
}

}  // namespace vantorel
