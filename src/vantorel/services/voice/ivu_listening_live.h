#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ivukit/voice/listen/ivu_speech_in.h"
#include "ivukit/voice/readiness/ivu_mic_readiness.h"
#include "ivukit/voice/runtime/ivu_listener_slot.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "vantorel/services/voice/ivu_sphinx_recognizer.h"
#include "vantorel/services/voice/lazy_audio_module.h"

namespace vantorel {

// Whether the microphone may be offered in the application language: this
// build's descriptions, a capture device that opens on the sound server
// (through the audio module; none without it), and the listening language.
// Opens a stream for a moment: run it off the GUI thread.
ivukit::IvuMicReadiness desktopMicReadiness(std::string_view appLanguage, LazyAudioModule& audio,
                                            std::optional<std::string> server = std::nullopt);

// The speech input over this desktop's microphone (the audio module's; one
// that never opens without it) and the on-device recogniser; there is no
// permission to ask for here.
std::shared_ptr<ivukit::IvuSpeechIn> liveSpeechIn(std::string locale, std::shared_ptr<qevkit::Scheduler> scheduler,
                                                  LazyAudioModule& audio,
                                                  std::optional<std::string> server = std::nullopt,
                                                  std::string modelFolder = IvuSphinxRecognizer::defaultModelFolder);

// After a readiness check: the first one that finds the microphone ready
// fills the slot with the speech input for the locale, whose levels reach
// the runtime on the scheduler's thread. True when it filled the slot now;
// a slot already filled keeps its input.
bool fillSpeechInputWhenReady(ivukit::IvuMicReadiness readiness, ivukit::IvuListenerSlot& slot,
                              const std::shared_ptr<ivukit::IvuVoiceRuntime>& runtime, std::string locale,
                              std::shared_ptr<qevkit::Scheduler> scheduler, LazyAudioModule& audio,
                              std::optional<std::string> server = std::nullopt,
                              std::string modelFolder = IvuSphinxRecognizer::defaultModelFolder);

}  // namespace vantorel
