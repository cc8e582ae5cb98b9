/*
 * Turns the posture's Ended reason into the user's words through the localisation service: reason
 * picks one message per kind, and endedLine places that message inside the ended sentence.
 */
#include "ivukit/voice/posture/ivu_mic_posture_words.h"

namespace ivukit::IvuMicPostureWords {

std::string reason(const IvuMicPosture::Ended& ended, const qevkit::L10n& l10n) {
    using Kind = IvuMicPosture::Ended::Kind;
    switch (ended.kind) {
        // Silence is the only kind that carries a count, so plural picks the wording from
        // ended.minutes, for example 1 against 5 minutes.
        case Kind::silence: return l10n.plural("qev.ivu.micMode.endedSilence", ended.minutes);
        case Kind::lock: return l10n.t("qev.ivu.micMode.endedLock");
        case Kind::sleep: return l10n.t("qev.ivu.micMode.endedSleep");
        case Kind::userSwitch: return l10n.t("qev.ivu.micMode.endedSwitch");
        case Kind::handover: return l10n.t("qev.ivu.micMode.endedHandover");
    }
    return {};
}

std::string endedLine(const IvuMicPosture::Ended& ended, const qevkit::L10n& l10n) {
    return l10n.t("qev.ivu.micMode.ended", {{"reason", reason(ended, l10n)}});
}

std::string chordUnavailable(const qevkit::L10n& l10n) { return l10n.t("qev.ivu.micMode.chordUnavailable"); }

}  // namespace ivukit::IvuMicPostureWords
