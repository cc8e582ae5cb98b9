#pragma once
#include <optional>
#include <string>

#include "ivukit/voice/calls/ivu_call_detector.h"
#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "ivukit/voice/settings/ivu_settings.h"
#include "ivukit/voice/vocabulary/ivu_mic_readiness.h"
#include "ivukit/voice/vocabulary/ivu_voice_state.h"

namespace ivukit {

// The microphone's words: why it is not offered, what each mode does, what
// the call detector measured, and the microphone card's one line.
namespace IvuMicWords {

// None when the microphone is ready.
std::optional<std::string> readinessLine(IvuMicReadiness readiness);
std::string help(const IvuSettings& settings);
std::string callLine(IvuCallReading reading);

struct CardInput {
    IvuMicMode mode = IvuMicMode::off;
    bool live = false;     // the microphone listens now
    bool hosting = false;  // this instance hosts the voice
    std::optional<std::string> host;
    IvuMicReadiness readiness = IvuMicReadiness::ready;
    // The posture's last end reason, already worded as a clause.
    std::optional<std::string> endedReason;
    bool chordTaken = false;
    bool chordUnavailable = false;  // this desktop grabs no system-wide chord
};
// The push-to-talk chord cannot be had on this desktop.
std::string chordUnavailableLine();
// None when the card shows no line.
std::optional<std::string> cardLine(const CardInput& input);
// The same with the posture's last end reason and its chord taken elsewhere
// or not to be had here.
std::optional<std::string> cardLine(CardInput input, const IvuMicPosture& posture);

}  // namespace IvuMicWords

}  // namespace ivukit
