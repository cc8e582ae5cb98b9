/*
 * Builds the desktop voice in dependency order: a level callback that posts to the runtime through
 * the scheduler, the module player, a probed sink that picks that player or a player direct to the
 * sound server, speech output over a sidecar process, the listener slot, and the runtime. The
 * runtime's weak pointer is stored last, so levels that come earlier are dropped.
 */
#include "vantorel/services/voice/ivu_voice_assembly.h"

#include "ivukit/voice/sidecar/ivu_sidecar_process.h"

namespace vantorel {

IvuProbedSink::Probe desktopOutputProbe(std::shared_ptr<LazyAudioModule> audio,
                                        std::shared_ptr<IvuModulePlayer> player,
                                        std::function<void(std::optional<float>)> onLevel) {
    // Shared by every call of the probe, so a server player, once made, is reused instead of
    // rebuilt at each utterance.
    auto late = std::make_shared<std::shared_ptr<ivukit::IvuPCMSink>>();
    return [audio = std::move(audio), player = std::move(player), onLevel = std::move(onLevel),
            late]() -> std::shared_ptr<ivukit::IvuPCMSink> {
        AudioModule* module = audio->module();
        if (!module) return nullptr;
        // While Qt's audio sees a default output, the module player is the output.
        if (module->hasDefaultOutput()) return player;
        // Qt's audio found no server when it first looked and does not look
        // again: a server that has started since is played to directly.
        if (!module->soundServerReachable(std::nullopt)) return nullptr;
        if (!*late) *late = module->makeServerPlayer(onLevel, std::nullopt);
        return *late;
    };
}

IvuVoiceAssembly IvuVoiceAssembly::make(Inputs inputs) {
    IvuVoiceAssembly voice;
    // The runtime is made after the player; the level waits for it in a
    // shared place the player's callback holds weakly.
    auto runtimeHolder = std::make_shared<std::weak_ptr<ivukit::IvuVoiceRuntime>>();
    const std::shared_ptr<qevkit::Scheduler> scheduler = inputs.scheduler;
    // Levels come from audio threads. Posting moves setOutputLevel onto the scheduler's thread,
    // and a level that comes before the runtime is stored, or after it is gone, does nothing.
    const auto onLevel = [runtimeHolder, scheduler](std::optional<float> level) {
        scheduler->post([runtimeHolder, level] {
            if (const auto runtime = runtimeHolder->lock()) runtime->setOutputLevel(level);
        });
    };
    voice.player = std::make_shared<IvuModulePlayer>(inputs.audio, onLevel);
    voice.sink = std::make_shared<IvuProbedSink>(desktopOutputProbe(inputs.audio, voice.player, onLevel));
    const ivukit::IvuSidecarInstall install = inputs.install;
    const std::string home = inputs.home;
    // The factory makes a new sidecar process each time it is called; the language passed to
    // speech output is always "en".
    voice.speechOut = std::make_shared<ivukit::IvuSpeechOut>(
        [install, home, scheduler] { return std::make_unique<ivukit::IvuSidecarProcess>(install, home, scheduler); },
        voice.sink, [] { return std::string("en"); }, scheduler);
    voice.slot = std::make_shared<ivukit::IvuListenerSlot>();

    ivukit::IvuVoiceRuntime::Parts parts;
    parts.settingsDirectory = inputs.assistantFolder;
    parts.locale = std::move(inputs.locale);
    parts.voiceInstall = install;
    parts.home = home;
    parts.speaker = std::make_shared<ivukit::IvuSpeechOutSpeaker>(voice.speechOut);
    parts.listener = voice.slot;
    parts.clock = std::move(inputs.clock);
    parts.lexicon = std::move(inputs.lexicon);
    parts.casting = std::move(inputs.casting);
    parts.length = std::move(inputs.length);
    parts.call = std::move(inputs.call);
    voice.runtime = std::make_shared<ivukit::IvuVoiceRuntime>(std::move(parts), scheduler);
    *runtimeHolder = voice.runtime;
    return voice;
}

}  // namespace vantorel
