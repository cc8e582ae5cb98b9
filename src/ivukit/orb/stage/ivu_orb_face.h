#pragma once
#include <string>

#include "ivukit/voice/vocabulary/ivu_voice_state.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// The facts every orb face shows, whatever draws it.
namespace IvuOrbFace {
// A quieter orb for an unmeasured or partial review: min(t, 1) x 0.65 + 0.35.
double councilDim(qevkit::HonestState::Kind kind);
// "<assistant> — <state>", then ", listening" (the still word in lower case)
// when the voice has one.
std::string accessibilityLabel(const IvuVoiceState& voice, qevkit::HonestState::Kind kind,
                               const qevkit::L10n& l10n = qevkit::L10n::shared());
}  // namespace IvuOrbFace

}  // namespace ivukit
