/*
 * Implements the voice vocabulary. It maps mic-mode names in both directions and applies the
 * priority rule that derives what the user sees from raw inputs. It also runs the relay that
 * publishes a state to one callback plus weakly held subscribers, each kept alive by its token.
 */
#include "ivukit/voice/vocabulary/ivu_voice_state.h"

#include <algorithm>
#include <cmath>

namespace ivukit {

namespace IvuMicModes {

std::string_view rawValue(IvuMicMode mode) {
    switch (mode) {
        case IvuMicMode::off: return "off";
        case IvuMicMode::pushToTalk: return "pushToTalk";
        case IvuMicMode::liveSession: return "liveSession";
    }
    // Reached only for a value outside the enumerators, which reads as "off".
    return "off";
}

std::optional<IvuMicMode> fromRawValue(std::string_view raw) {
    // A linear scan of allCases; an unknown string gives none.
    for (IvuMicMode mode : allCases)
        if (rawValue(mode) == raw) return mode;
    return std::nullopt;
}

}  // namespace IvuMicModes

float IvuState::clamped(float level) {
    // NaN and infinities fail isfinite. Worked example: -0.5 becomes 0 and 1.3 becomes 1.
    if (!std::isfinite(level) || level <= 0) return 0;
    return level > 1 ? 1 : level;
}

IvuVoiceState IvuState::derive(bool isListening, float inputLevel, std::optional<float> outputLevel, bool isThinking,
                               bool isMuted, const std::optional<IvuUnavailable>& unavailable) {
    using K = IvuUnavailable::Kind;
    const bool micBlocked =
        unavailable && (unavailable->kind == K::micPermissionDenied || unavailable->kind == K::micDeliversSilence);
    if (isListening && !micBlocked) return IvuVoiceState::listening(clamped(inputLevel));
    if (unavailable) return IvuVoiceState::unavailable(*unavailable);
    if (outputLevel) return IvuVoiceState::speaking(clamped(*outputLevel));
    if (isThinking) return IvuVoiceState::of(IvuVoiceState::Kind::thinking);
    if (isMuted) return IvuVoiceState::of(IvuVoiceState::Kind::muted);
    return IvuVoiceState::of(IvuVoiceState::Kind::idle);
}

void IvuLiveVoice::publish(const IvuVoiceState& state) {
    // Equality includes the level, so a level change republishes and an identical state is
    // skipped.
    if (state == voice_) return;
    voice_ = state;
    if (listener_) listener_(voice_);
    // Subscribers whose tokens are gone are pruned before anyone is told.
    std::erase_if(subscribers_, [](const auto& weak) { return weak.expired(); });
    // A copy: a listener may subscribe or drop its token while being told.
    const auto told = subscribers_;
    for (const auto& weak : told)
        if (auto listener = weak.lock()) (*listener)(voice_);
}

std::shared_ptr<void> IvuLiveVoice::subscribe(Listener listener) {
    // The returned pointer is the only strong owner, and subscribers_ keeps just a weak_ptr.
    auto kept = std::make_shared<Listener>(std::move(listener));
    subscribers_.push_back(kept);
    return kept;
}

std::size_t IvuLiveVoice::subscribers() const {
    return static_cast<std::size_t>(
        std::count_if(subscribers_.begin(), subscribers_.end(), [](const auto& weak) { return !weak.expired(); }));
}

}  // namespace ivukit
