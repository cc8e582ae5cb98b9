#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "ivukit/voice/listen/ivu_listen_ports.h"
#include "ivukit/voice/vocabulary/ivu_voice_state.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"

namespace ivukit {

// The microphone as a stream of recognised utterances, on this computer
// only. A push-to-talk hold is one utterance, given a short wait after the
// release for the recogniser's final text; a live session cuts an utterance
// where no new partial text came for `utteranceGap` and listens on with a
// fresh request. Runs on the main thread (the scheduler's); frames arrive on
// the capture thread and only touch the current request under its lock.
class IvuSpeechIn final : public IvuListening, public std::enable_shared_from_this<IvuSpeechIn> {
public:
    static constexpr std::string_view onDeviceLocale = "en-US";
    static constexpr double liveUtteranceGap = 1.2;
    static constexpr double pushToTalkFinalWait = 1.5;
    static constexpr int sampleRate = 16000;

    struct Parts {
        std::string locale;
        std::shared_ptr<IvuMicEngine> engine;
        std::shared_ptr<IvuRecognizing> recognizer;  // none: recognition is impossible
        std::function<bool()> authorize;             // none: granted
        std::shared_ptr<qevkit::Scheduler> scheduler;
        std::shared_ptr<qevkit::Clock> clock;
    };
    static std::shared_ptr<IvuSpeechIn> make(Parts parts);

    void onTranscript(std::function<void(const std::string&)> handler) override { onTranscript_ = std::move(handler); }
    bool isListening() const override;
    std::optional<IvuUnavailable> start(IvuMicMode mode) override;
    void stop() override;

    // Each partial text, on the main thread.
    std::function<void(const std::string&)> onPartial;
    // The input level (0 to 1) of every block of frames, on the capture
    // thread: its receiver hops to the main thread itself.
    std::function<void(float)> onLevel;
    double utteranceGap = liveUtteranceGap;
    double finalWait = pushToTalkFinalWait;

    std::optional<qevkit::TimePoint> lastHeard() const { return lastHeard_; }
    const std::string& locale() const { return parts_.locale; }
    IvuMicMode mode() const { return mode_; }

    // The root mean square of the frames, times 4, at most 1; 0 for none.
    static float level(std::span<const std::int16_t> frames);

private:
    explicit IvuSpeechIn(Parts parts) : parts_(std::move(parts)) {}

    struct RequestBox {
        std::mutex lock;
        std::shared_ptr<IvuRecognitionRequest> request;
    };

    void beginRequest();
    void recognized(const std::string& text, bool isFinal, std::uint64_t generation);
    void rotate();
    void handOn(const std::string& text);
    void finishWaiting(std::uint64_t generation);
    void hardStop();
    void closeRequest();
    void endCurrentAudio();
    void gapElapsed(std::uint64_t generation, std::uint64_t stamp);
    bool running() const;

    Parts parts_;
    std::function<void(const std::string&)> onTranscript_;
    std::optional<qevkit::TimePoint> lastHeard_;
    std::shared_ptr<RequestBox> current_ = std::make_shared<RequestBox>();
    std::unique_ptr<IvuRecognitionTask> task_;
    IvuMicMode mode_ = IvuMicMode::off;
    std::string heard_;
    std::uint64_t generation_ = 0;
    std::uint64_t stamp_ = 0;
    bool finishing_ = false;
};

}  // namespace ivukit
