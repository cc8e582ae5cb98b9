/*
 * Produces the localized microphone and call status lines from readiness, settings, call readings
 * and card state. The second `cardLine` fills the ended reason and chord flags from a posture and
 * then defers to the first, so both give the same result for the same state.
 */
#include "ivukit/chat/words/ivu_mic_words.h"

#include "ivukit/voice/posture/ivu_mic_posture_words.h"
#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit::IvuMicWords {

std::optional<std::string> readinessLine(IvuMicReadiness readiness) {
    const auto& l10n = qevkit::L10n::shared();
    switch (readiness) {
        // A ready microphone needs no line.
        case IvuMicReadiness::ready: return std::nullopt;
        case IvuMicReadiness::needsSignedBuild: return l10n.t("qev.ivu.mic.needsSignedBuild");
        case IvuMicReadiness::unsupportedLanguage:
            // Names the current app locale by its endonym, the language's own name for itself.
            return l10n.t("qev.ivu.micMode.unsupportedLanguage",
                          {{"language", std::string(qevkit::AppLocales::endonym(l10n.locale()))}});
    }
    return std::nullopt;
}

std::string help(const IvuSettings& settings) {
    const auto& l10n = qevkit::L10n::shared();
    switch (settings.micMode) {
        case IvuMicMode::off: return l10n.t("qev.ivu.micMode.helpOff");
        case IvuMicMode::pushToTalk: return l10n.t("qev.ivu.micMode.helpHold");
        case IvuMicMode::liveSession:
            // The minute count is clamped to at least 1 for the plural form, so 0 or a negative
            // setting reads as one minute.
            return l10n.plural("qev.ivu.micMode.helpLive",
                               settings.silentSessionMinutes > 1 ? settings.silentSessionMinutes : 1);
    }
    return l10n.t("qev.ivu.micMode.helpOff");
}

std::string callLine(IvuCallReading reading) {
    const auto& l10n = qevkit::L10n::shared();
    switch (reading) {
        case IvuCallReading::inCall: return l10n.t("qev.ivu.call.inCall");
        case IvuCallReading::notInCall: return l10n.t("qev.ivu.call.notInCall");
        case IvuCallReading::unmeasured: return l10n.t("qev.ivu.call.unmeasured");
    }
    return l10n.t("qev.ivu.call.unmeasured");
}

std::string chordUnavailableLine() {
    const auto& l10n = qevkit::L10n::shared();
    return l10n.t("qev.ivu.micMode.chordUnavailableLine", {{"reason", IvuMicPostureWords::chordUnavailable(l10n)}});
}

std::optional<std::string> cardLine(const CardInput& in) {
    const auto& l10n = qevkit::L10n::shared();
    // An ended session that is no longer live reports its reason first, before readiness or mode
    // are looked at.
    if (!in.live && in.endedReason) return l10n.t("qev.ivu.micMode.ended", {{"reason", *in.endedReason}});
    if (in.readiness != IvuMicReadiness::ready || in.mode == IvuMicMode::off) return std::nullopt;
    // For push-to-talk in this app, a taken chord wins over an unavailable one, and the hold hint
    // is shown only when neither applies.
    if (in.mode == IvuMicMode::pushToTalk && in.hosting) {
        if (in.chordTaken) return l10n.t("qev.ivu.micMode.chordTaken");
        if (in.chordUnavailable) return chordUnavailableLine();
        return l10n.t("qev.ivu.micMode.cardHold");
    }
    // Any mode not hosted here names the host, or the not-measured text when the host is missing
    // or empty.
    if (!in.hosting)
        return l10n.t("qev.ivu.micMode.notThisApp",
                      {{"host", in.host && !in.host->empty() ? *in.host : l10n.t("qev.honest.notMeasured")}});
    if (!in.live) return std::nullopt;
    return l10n.t("qev.ivu.micMode.cardLive");
}

// `input` is taken by value, and the posture overwrites its three fields. A caller's ended reason
// is replaced, and cleared when the posture has not ended.
std::optional<std::string> cardLine(CardInput input, const IvuMicPosture& posture) {
    const auto& l10n = qevkit::L10n::shared();
    input.endedReason =
        posture.ended() ? std::optional(IvuMicPostureWords::reason(*posture.ended(), l10n)) : std::nullopt;
    input.chordTaken = posture.chordTaken();
    input.chordUnavailable = posture.chordUnavailable();
    return cardLine(input);
}

}  // namespace ivukit::IvuMicWords
