/*
 * Words coordinator notifications as persona lines. line reads the speak level and resolves the
 * settings' persona, with the host default as the fallback. It then builds a narrator whose
 * speakability gate uses this call's account names. One, summary and overflow utterances each take
 * their own path. notice turns a drop into the review notice the narrator reads.
 */
#include "ivukit/voice/narration/ivu_narrator_bridge.h"

#include "ivukit/personas/cast/ivu_persona_defaults.h"

namespace ivukit {

IvuNarratorBridge::IvuNarratorBridge(std::shared_ptr<const IvuResponseLengthSource> length,
                                     std::function<IvuAccountNames()> names, const qevkit::L10n& l10n)
    : length_(std::move(length)), names_(std::move(names)), l10n_(l10n) {}

std::optional<IvuSpeakLevel> IvuNarratorBridge::level(IvuSettings::Speak speak) {
    const std::optional<IvuSpeakLevel> mapped = IvuSpeakLevels::fromRawValue(IvuSettingsNames::speak(speak));
    // Silent maps to none, and a raw value with no level also gives none, so line stays quiet in
    // both cases.
    if (mapped == IvuSpeakLevel::silent) return std::nullopt;
    return mapped;
}

IvuReviewNotice IvuNarratorBridge::notice(const IvuDrop& drop) {
    IvuReviewNotice notice;
    notice.project = drop.project.value_or("A project");
    notice.maxSeverity = drop.severity;
    // With no reviewed flag the notice still says reviewed; the next step marks it partial.
    notice.reviewed = drop.reviewed.value_or(true);
    // A drop that does not say the review ran is never told as complete.
    notice.partial = drop.reviewed ? drop.partial : true;
    notice.headline = drop.headline;
    notice.plain = drop.plain;
    return notice;
}

std::optional<IvuLine> IvuNarratorBridge::line(const IvuNotifyUtterance& utterance, const IvuSettings& settings) {
    const std::optional<IvuSpeakLevel> speakLevel = level(settings.speak);
    if (!speakLevel) return std::nullopt;
    const IvuPersona persona = IvuPersonaDefaults::resolve(settings.personaId, IvuPersonaDefaults::hostDefaultId);
    // The names are read once per line, so the gate and the narrator see the same names.
    const IvuAccountNames accountNames = names_ ? names_() : IvuAccountNames::current();
    const IvuNarrator narrator(persona, IvuSpeakability::gate([accountNames] { return accountNames; }), accountNames);
    switch (utterance.kind) {
        case IvuNotifyUtterance::Kind::one: {
            if (utterance.drops.empty()) return std::nullopt;
            const IvuResponseLength length = length_ ? length_->current() : IvuResponseLengths::defaultLength;
            return narrator.reviewLine(notice(utterance.drops.front()), *speakLevel, length);
        }
        case IvuNotifyUtterance::Kind::summary: {
            std::optional<IvuLine> joined;
            // At most summaryReviews drops are worded, each at the short length, and joined by
            // single spaces: five drops give three joined lines, and no drops give none.
            for (std::size_t i = 0; i < utterance.drops.size() && i < summaryReviews; ++i) {
                const IvuLine one =
                    narrator.reviewLine(notice(utterance.drops[i]), *speakLevel, IvuResponseLength::short_);
                if (!joined)
                    joined = one;
                else
                    joined->text += " " + one.text;
            }
            return joined;
        }
        case IvuNotifyUtterance::Kind::overflow:
            // The overflow line is still gated by the speak level above, and it carries
            // overflowKey as its template provenance.
            return IvuLine{l10n_.t("qev.ivu.voice.overflow"), persona.id,
                           IvuLine::Provenance::fromTemplate(std::string(overflowKey))};
    }
    return std::nullopt;
}

}  // namespace ivukit
