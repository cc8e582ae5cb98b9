#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ivukit/voice/sidecar/ivu_sidecar_transport.h"
#include "ivukit/voice/speech/ivu_pcm_sink.h"
#include "ivukit/voice/speech/ivu_speech_out_error.h"
#include "ivukit/voice/vocabulary/ivu_voice_state.h"
#include "qevkit/foundation/core/scheduler.h"

namespace ivukit {

// The assistant's speaker: each line's text goes to the voice sidecar, the
// audio it streams back goes to the sink chunk by chunk. The sidecar starts
// on demand and again after it has ended; one operation uses it at a time,
// in call order. A cancellation fails every speak called before it and none called after.
//
// Runs on the scheduler's thread: call it there (cancelAll may come from
// any thread). A sidecar that says nothing holds nobody: the hello has
// `helloLimit`; a request with no event for `requestLimit` is cancelled and
// the sidecar terminated `terminateGrace` later, ending as an exited sidecar.
class IvuSpeechOut final : public IvuSpeaking {
public:
    struct Limits {
        std::chrono::milliseconds helloLimit{10'000};
        std::chrono::milliseconds requestLimit{30'000};
        std::chrono::milliseconds terminateGrace{5'000};
    };
    using MakeTransport = std::function<std::unique_ptr<IvuSidecarTransport>()>;
    using Done = std::function<void(std::optional<IvuSpeechOutError>)>;
    using VoicesDone = std::function<void(std::optional<std::vector<std::string>>, std::optional<IvuSpeechOutError>)>;

    IvuSpeechOut(MakeTransport makeTransport, std::shared_ptr<IvuPCMSink> sink, std::function<std::string()> locale,
                 std::shared_ptr<qevkit::Scheduler> scheduler, Limits limits);
    IvuSpeechOut(MakeTransport makeTransport, std::shared_ptr<IvuPCMSink> sink, std::function<std::string()> locale,
                 std::shared_ptr<qevkit::Scheduler> scheduler);
    ~IvuSpeechOut() override;

    // `done` runs when the sidecar has finished the line's audio (playback
    // may still run in the sink), with none or the error.
    void speakText(const std::string& text, const std::string& voice, double speed, Done done);
    // The hello's voices, sorted; starts the sidecar when needed.
    void voices(VoicesDone done);
    void cancelAll() override;
    // The reason of the last failure of kind unavailable; a success clears it.
    std::optional<IvuUnavailable> lastUnavailable() const;

    // The speaker port: the error as its text.
    void speak(const IvuLine& line, const std::string& voice, double speed,
               std::function<void(std::optional<std::string> error)> done) override;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace ivukit
