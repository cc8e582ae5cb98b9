#pragma once
#include <string>

#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// What the views say of the posture: why a live session ended, and that the
// push-to-talk chord cannot be had on this desktop.
namespace IvuMicPostureWords {
// "The live session ended: the screen locked. The microphone is off."
std::string endedLine(const IvuMicPosture::Ended& ended, const qevkit::L10n& l10n);
std::string reason(const IvuMicPosture::Ended& ended, const qevkit::L10n& l10n);
// "not available on this desktop"
std::string chordUnavailable(const qevkit::L10n& l10n);
}  // namespace IvuMicPostureWords

}  // namespace ivukit
