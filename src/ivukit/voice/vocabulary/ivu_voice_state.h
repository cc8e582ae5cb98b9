#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ivukit/wording/spoken/ivu_line.h"
#include "ivukit/wording/spoken/ivu_unavailable.h"

namespace ivukit {

// The voice as the user sees it.
struct IvuVoiceState {
    enum class Kind { listening, speaking, unavailable, idle, thinking, muted };
    Kind kind = Kind::idle;
    float level = 0;                    // listening and speaking
    std::optional<IvuUnavailable> why;  // unavailable

    static IvuVoiceState listening(float level) { return {Kind::listening, level, std::nullopt}; }
    static IvuVoiceState speaking(float level) { return {Kind::speaking, level, std::nullopt}; }
    static IvuVoiceState unavailable(IvuUnavailable reason) { return {Kind::unavailable, 0, reason}; }
    static IvuVoiceState of(Kind kind) { return {kind, 0, std::nullopt}; }
    bool operator==(const IvuVoiceState&) const = default;
};

// The microphone mode setting.
enum class IvuMicMode { off, pushToTalk, liveSession };

namespace IvuMicModes {
inline constexpr std::array<IvuMicMode, 3> allCases{IvuMicMode::off, IvuMicMode::pushToTalk, IvuMicMode::liveSession};
std::string_view rawValue(IvuMicMode mode);
// Exact, case-sensitive.
std::optional<IvuMicMode> fromRawValue(std::string_view raw);
}  // namespace IvuMicModes

// The microphone side; filled by the speech input and its slot.
class IvuListening {
public:
    virtual ~IvuListening() = default;
    // Each finished utterance, trimmed and never empty, is handed to the
    // handler on the main thread.
    virtual void onTranscript(std::function<void(const std::string&)> handler) = 0;
    virtual bool isListening() const = 0;
    // Opens the microphone in the mode (off closes it); none when it is
    // open, else why it could not open. Opening an open microphone changes
    // nothing.
    virtual std::optional<IvuUnavailable> start(IvuMicMode mode) = 0;
    virtual void stop() = 0;
};

// The speaker side; filled by the voice. `done` gets an error text, or none
// when the line was spoken.
class IvuSpeaking {
public:
    virtual ~IvuSpeaking() = default;
    virtual void speak(const IvuLine& line, const std::string& voice, double speed,
                       std::function<void(std::optional<std::string> error)> done) = 0;
    virtual void cancelAll() = 0;
};

// The raw inputs the voice state is derived from.
class IvuState {
public:
    explicit IvuState(std::shared_ptr<IvuListening> listener = nullptr) : listener_(std::move(listener)) {}

    float inputLevel = 0;
    std::optional<float> outputLevel;
    bool isThinking = false;
    bool isMuted = false;
    std::optional<IvuUnavailable> unavailable;

    bool isListening() const { return listener_ && listener_->isListening(); }
    IvuVoiceState voice() const {
        return derive(isListening(), inputLevel, outputLevel, isThinking, isMuted, unavailable);
    }
    // The first rule that applies: listening (unless the microphone is
    // refused or silent), unavailable, speaking, thinking, muted, idle.
    static IvuVoiceState derive(bool isListening, float inputLevel, std::optional<float> outputLevel, bool isThinking,
                                bool isMuted, const std::optional<IvuUnavailable>& unavailable);
    // Not finite or at most 0 is 0; above 1 is 1.
    static float clamped(float level);

private:
    std::shared_ptr<IvuListening> listener_;
};

// The live voice relay: one published state, changes told through a callback.
class IvuLiveVoice {
public:
    using Listener = std::function<void(const IvuVoiceState&)>;
    const IvuVoiceState& voice() const { return voice_; }
    // Publishes when the state differs in any way, levels included.
    void publish(const IvuVoiceState& state);
    void onChange(Listener listener) { listener_ = std::move(listener); }
    // One more listener for as long as the returned token is kept; dropping
    // the token ends it, and a relay gone first leaves the token harmless.
    [[nodiscard]] std::shared_ptr<void> subscribe(Listener listener);
    std::size_t subscribers() const;

private:
    IvuVoiceState voice_ = IvuVoiceState::of(IvuVoiceState::Kind::idle);
    Listener listener_;
    std::vector<std::weak_ptr<Listener>> subscribers_;
};

}  // namespace ivukit
