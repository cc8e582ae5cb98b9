#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ivukit/facts/model/ivu_response_length_source.h"
#include "ivukit/voice/calls/ivu_call_detector.h"
#include "ivukit/voice/casting/ivu_casting.h"
#include "ivukit/voice/runtime/ivu_listener_slot.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "ivukit/voice/speech/ivu_speech_out.h"
#include "qevkit/foundation/core/scheduler.h"
#include "vantorel/services/voice/ivu_module_player.h"
#include "vantorel/services/voice/ivu_probed_sink.h"
#include "vantorel/services/voice/lazy_audio_module.h"

namespace vantorel {

// The desktop's output, through the audio module opened at the first
// utterance: the player when Qt's audio has a default output, else
// libpulse's default server when one answers now, else none (none too when
// the module cannot be loaded).
IvuProbedSink::Probe desktopOutputProbe(std::shared_ptr<LazyAudioModule> audio,
                                        std::shared_ptr<IvuModulePlayer> player,
                                        std::function<void(std::optional<float>)> onLevel);

// The voice as the application puts it together on the GUI thread: the
// audio player, whose levels reach the runtime through the scheduler; the
// speech output over a new sidecar process at every start, playing through
// the player; the empty listener slot; and the runtime over the assistant
// folder's settings.json.
struct IvuVoiceAssembly {
    struct Inputs {
        std::shared_ptr<qevkit::Scheduler> scheduler;  // the GUI thread's
        std::string assistantFolder;                   // <support folder>/ivu
        std::string home;
        ivukit::IvuSidecarInstall install;
        std::function<std::string()> locale;
        std::shared_ptr<ivukit::IvuCasting> casting;
        std::shared_ptr<const ivukit::IvuResponseLengthSource> length;
        std::shared_ptr<const ivukit::IvuCallDetector> call;
        std::shared_ptr<const qevkit::Clock> clock;
        std::shared_ptr<const ivukit::IvuLexicon> lexicon;  // none: a plain one
        std::shared_ptr<LazyAudioModule> audio;             // the desktop's sound
    };

    std::shared_ptr<IvuModulePlayer> player;
    // What the speech plays through: the player while Qt sees an output,
    // else a sound server found since, looked for again at each utterance.
    std::shared_ptr<IvuProbedSink> sink;
    std::shared_ptr<ivukit::IvuSpeechOut> speechOut;
    std::shared_ptr<ivukit::IvuListenerSlot> slot;
    std::shared_ptr<ivukit::IvuVoiceRuntime> runtime;

    static IvuVoiceAssembly make(Inputs inputs);
};

}  // namespace vantorel
