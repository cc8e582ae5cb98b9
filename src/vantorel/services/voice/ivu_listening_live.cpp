/*
 * Joins the desktop microphone to the voice. The readiness check tests the listening locale before
 * it touches any device, and only then asks whether the audio module's capture device opens.
 * liveSpeechIn builds a speech input over the module's mic engine, or over one that never starts,
 * together with the pocketsphinx recogniser. fillSpeechInputWhenReady makes that input only on a
 * ready result with an empty slot, and posts the input's levels through the scheduler to the
 * runtime. The audio module is loaded on first use through LazyAudioModule, so the first call here
 * may load it.
 */
#include "vantorel/services/voice/ivu_listening_live.h"

#include <nlohmann/json.hpp>

namespace vantorel {
namespace {

// The microphone when the audio module cannot be loaded: it never opens.
class NoMicrophone final : public ivukit::IvuMicEngine {
public:
    bool isRunning() const override { return false; }
    bool tapInstalled() const override { return false; }
    // start returns false without keeping the frames callback, so a speech input over this engine
    // is never given audio.
    bool start(Frames) override { return false; }
    void stop() override {}
};

}  // namespace

ivukit::IvuMicReadiness desktopMicReadiness(std::string_view appLanguage, LazyAudioModule& audio,
                                            std::optional<std::string> server) {
    namespace readiness = ivukit::IvuMicReadinesses;
    const std::string locale = ivukit::IvuLanguage::listeningLocale(appLanguage);
    // The language comes first: no device is opened for a language the
    // recogniser does not listen in.
    if (readiness::check(readiness::buildDescriptions(), readiness::desktopGrants(true), locale) ==
        ivukit::IvuMicReadiness::unsupportedLanguage)
        return ivukit::IvuMicReadiness::unsupportedLanguage;
    // module() loads the module on its first use; null means it could not be loaded, and readiness
    // is then judged as if no device opens.
    AudioModule* module = audio.module();
    // With no module, the short-circuit leaves `server` unused and the grant is false.
    const bool opens = module && module->captureDeviceOpens(std::move(server));
    // The same check runs again with the real grant, so its result differs from the first check
    // only through whether the device opened.
    return readiness::check(readiness::buildDescriptions(), readiness::desktopGrants(opens), locale);
}

std::shared_ptr<ivukit::IvuSpeechIn> liveSpeechIn(std::string locale, std::shared_ptr<qevkit::Scheduler> scheduler,
                                                  LazyAudioModule& audio, std::optional<std::string> server,
                                                  std::string modelFolder) {
    AudioModule* module = audio.module();
    // Without the module the input is still made, so the slot and runtime work the same way; it
    // just never starts.
    std::shared_ptr<ivukit::IvuMicEngine> engine =
        module ? module->makeMicEngine(std::move(server)) : std::make_shared<NoMicrophone>();
    return ivukit::IvuSpeechIn::make({std::move(locale), std::move(engine),
                                      std::make_shared<IvuSphinxRecognizer>(std::move(modelFolder)), nullptr,
                                      std::move(scheduler), std::make_shared<qevkit::SystemClock>()});
}

bool fillSpeechInputWhenReady(ivukit::IvuMicReadiness readiness, ivukit::IvuListenerSlot& slot,
                              const std::shared_ptr<ivukit::IvuVoiceRuntime>& runtime, std::string locale,
                              std::shared_ptr<qevkit::Scheduler> scheduler, LazyAudioModule& audio,
                              std::optional<std::string> server, std::string modelFolder) {
    // Any readiness other than ready, or a slot that already holds an input, leaves everything
    // unchanged and returns false.
    if (readiness != ivukit::IvuMicReadiness::ready || slot.held()) return false;
    std::shared_ptr<ivukit::IvuSpeechIn> input =
        liveSpeechIn(std::move(locale), scheduler, audio, std::move(server), std::move(modelFolder));
    // The level comes on the sound server's thread.
    const std::weak_ptr<ivukit::IvuVoiceRuntime> weakRuntime = runtime;
    input->onLevel = [weakRuntime, scheduler](float level) {
        // The scheduler is captured by value in the level callback, which runs on the sound
        // thread; posting moves setInputLevel onto the scheduler's thread.
        scheduler->post([weakRuntime, level] {
            if (const auto held = weakRuntime.lock()) held->setInputLevel(level);
        });
    };
    slot.fill(input);
    // fill may keep an earlier input, so comparing pointers tells whether this call's input is the
    // one stored.
    return slot.held() == input;
}

}  // namespace vantorel
