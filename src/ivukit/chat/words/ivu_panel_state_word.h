#pragma once
#include <string>

#include "ivukit/voice/vocabulary/ivu_voice_state.h"

namespace ivukit {

// What the assistant is doing, in one or two words, for the state under the
// orb and the orb's accessible name.
namespace IvuPanelCopy {

std::string stateWord(const IvuVoiceState& state);
// The same, except that an idle orb that moves at this size reads
// "drifting", so the word always matches what the orb does.
std::string stateWord(const IvuVoiceState& state, bool reduceMotion, double size);

}  // namespace IvuPanelCopy

}  // namespace ivukit
