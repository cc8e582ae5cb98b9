/*
 * Turns a notification event into one spoken line. It tries the persona's own sentence first, then
 * a localised catalogue sentence, then a bare "project: state." form, and each is gated by the
 * honesty check. line() handles lane messages itself and sends review notices to reviewLine, which
 * may append a gated headline and a plain part built by plainPart. The honest state from
 * honestKind drives the template choice and every gate check.
 */
#include "ivukit/personas/narration/ivu_narrator.h"

#include "ivukit/personas/cast/ivu_persona_lines.h"
#include "ivukit/personas/cast/ivu_voice_copy.h"
#include "ivukit/wording/gates/ivu_honesty_gate.h"
#include "ivukit/wording/gates/ivu_wit_gate.h"
#include "ivukit/wording/speakability/ivu_speakability.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/english_floor.h"

namespace ivukit {

namespace {

using NarratedKind = qevkit::HonestState::Kind;

// Trims the text and drops one trailing full stop so it can sit inside a larger sentence: "Token
// leaks. " becomes "Token leaks".
std::string narratedWithoutStop(std::string_view text) {
    std::string out(qevkit::UnicodeText::trimmed(text));
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

}  // namespace

namespace IvuSpeakLevels {

std::string_view rawValue(IvuSpeakLevel level) {
    switch (level) {
        case IvuSpeakLevel::silent: return "silent";
        case IvuSpeakLevel::headlineOnly: return "headlineOnly";
        case IvuSpeakLevel::fullFinding: return "fullFinding";
    }
    return "silent";
}

std::optional<IvuSpeakLevel> fromRawValue(std::string_view raw) {
    for (IvuSpeakLevel level : {IvuSpeakLevel::silent, IvuSpeakLevel::headlineOnly, IvuSpeakLevel::fullFinding})
        if (rawValue(level) == raw) return level;
    return std::nullopt;
}

}  // namespace IvuSpeakLevels

NarratedKind IvuReviewNotice::honestKind() const {
    // The checks run in order, so an unreviewed notice is never-opened whatever its severity, and
    // "UNREVIEWED" wins over partial. Example: reviewed, not partial, with maxSeverity "info",
    // uppercases to "INFO" and is complete-clean; the same notice with partial set is partially
    // reviewed.
    if (!reviewed) return NarratedKind::neverOpened;
    // Without a measured maximum, a complete review counts as having findings and never as clean.
    if (!maxSeverity) return partial ? NarratedKind::partiallyReviewed : NarratedKind::completeWithFindings;
    const std::string s = qevkit::UnicodeText::uppercased(*maxSeverity);
    if (s == "UNREVIEWED") return NarratedKind::neverOpened;
    if (partial || s == "UNKNOWN") return NarratedKind::partiallyReviewed;
    if (s == "INFO") return NarratedKind::completeClean;
    return NarratedKind::completeWithFindings;
}

std::string IvuReviewNotice::spokenSeverity() const { return maxSeverity ? *maxSeverity : "UNVERIFIED"; }

IvuNarrator::HeadlineGate IvuNarrator::refusingGate() {
    return [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
}

IvuNarrator::IvuNarrator(IvuPersona persona, HeadlineGate headlineGate, IvuAccountNames names)
    : persona_(std::move(persona)), headlineGate_(std::move(headlineGate)), names_(std::move(names)) {}

std::optional<IvuLine> IvuNarrator::line(const IvuNotificationEvent& event, IvuSpeakLevel level,
                                         qevkit::IvuResponseLength length) const {
    if (level == IvuSpeakLevel::silent) return std::nullopt;
    // Lane messages skip the honesty gates; a missing catalogue line or a fill that fails gives no
    // line at all.
    if (const auto* lane = std::get_if<IvuLaneMessage>(&event)) {
        static constexpr std::string_view key = "qev.voice.lane.message";
        const std::optional<std::string> text = VoiceCopy::text(key);
        if (!text) return std::nullopt;
        const std::optional<std::string> filled = IvuTemplate::fill(*text, IvuSlots{.lane = lane->lane});
        if (!filled) return std::nullopt;
        return IvuLine{*filled, persona_.id, IvuLine::Provenance::fromTemplate(std::string(key))};
    }
    // Any event that is not a lane message holds the review notice, the variant's only other
    // alternative.
    return reviewLine(std::get<IvuReviewNotice>(event), level, length);
}

IvuLine IvuNarrator::reviewLine(const IvuReviewNotice& notice, IvuSpeakLevel level,
                                qevkit::IvuResponseLength length) const {
    const NarratedKind k = notice.honestKind();
    const IvuTemplateKind kind = IvuTemplateKinds::forReview(k, notice.measuredCount.has_value());
    IvuSlots slots{.project = notice.project, .severity = notice.spokenSeverity()};
    // The count slot is set only for the counted-findings template.
    if (kind == IvuTemplateKind::findingsCounted) slots.count = notice.measuredCount;

    std::string text;
    std::string key;
    const std::optional<std::string> persona = IvuPersonaLines::render(persona_, kind, slots);
    // The persona sentence is used only if it rendered, passes the honesty gate for state k and
    // passes the persona's wit check.
    if (persona && IvuHonestyGate::check(*persona, k).ok() && IvuPersonaLines::checkLine(persona_, kind, slots).ok()) {
        text = *persona;
        key = IvuPersonaLines::key(persona_, kind);
    } else {
        const std::string state = qevkit::word(k);
        const std::string catalogue =
            qevkit::L10n::shared().t("qev.ivu.narrator.reviewLine", {{"name", notice.project}, {"state", state}});
        // The catalogue sentence is kept only if it still contains both the state word and the
        // project name, so a translation that drops either falls to the bare form.
        if (IvuHonestyGate::check(catalogue, k).ok() && catalogue.find(state) != std::string::npos &&
            catalogue.find(notice.project) != std::string::npos) {
            text = catalogue;
            key = "qev.ivu.narrator.reviewLine";
        } else {
            text = notice.project + ": " + state + ".";
            key = "qev.honest.state";
        }
    }

    // Only full-finding level with findings adds more. The headline gate may rewrite or refuse the
    // headline, and the combined text must pass the honesty gate; otherwise the fixed details
    // pointer is appended.
    if (level == IvuSpeakLevel::fullFinding && k == NarratedKind::completeWithFindings) {
        bool said = false;
        if (notice.headline) {
            if (const std::optional<std::string> h = headlineGate_(*notice.headline)) {
                const std::optional<std::string> s =
                    IvuPersonaLines::render(persona_, IvuTemplateKind::headline, IvuSlots{.headline = *h});
                if (s && IvuHonestyGate::check(text + " " + *s, k).ok()) {
                    text += " " + *s;
                    said = true;
                }
            }
        }
        if (!said) text += " " + std::string(VoiceCopy::detailsInVantorel);
    }

    // The plain part is offered only for medium or long replies in partial or findings states. The
    // provenance key still names the source of the first sentence.
    if (length != qevkit::IvuResponseLength::short_ && notice.plain &&
        (k == NarratedKind::partiallyReviewed || k == NarratedKind::completeWithFindings)) {
        if (const std::optional<IvuSaid> p = plainPart(*notice.plain, length, notice.partial)) {
            const IvuSaid joined = IvuSaid::joined({IvuSaid(text), *p}, " ");
            if (IvuHonestyGate::check(joined, k, IvuLocaleLexicon::byLocale()).ok()) text += " " + p->shown();
        }
    }
    return IvuLine{std::move(text), persona_.id, IvuLine::Provenance::fromTemplate(std::move(key))};
}

std::optional<IvuSaid> IvuNarrator::plainPart(const IvuPlainFacts& facts, qevkit::IvuResponseLength length,
                                              bool partial) const {
    // Medium keeps just "what" with one full stop. Long tries the persona's plain frame with the
    // raw facts, then the catalogue long line with the stops removed.
    if (length == qevkit::IvuResponseLength::short_) return std::nullopt;
    const std::string what = narratedWithoutStop(facts.what);
    std::optional<IvuSaid> said;
    if (length == qevkit::IvuResponseLength::medium) {
        said = IvuSaid(what + ".");
    } else if (const std::optional<std::string> framed =
                   IvuPersonaLines::render(persona_, IvuTemplateKind::plainFrame,
                                           IvuSlots{.what = facts.what, .why = facts.why, .next = facts.next})) {
        said = IvuSaid(*framed);
    } else {
        said = IvuSaid::catalogue(
            "qev.ivu.plain.longLine",
            {{"what", what}, {"why", narratedWithoutStop(facts.why)}, {"next", narratedWithoutStop(facts.next)}}, {},
            qevkit::L10n::shared(), qevkit::EnglishFloor::table());
    }
    // Text that is not speakable prose, judged against the account's login and full name, drops
    // the whole plain part.
    if (!IvuSpeakability::isSpeakableProse(said->shown(), names_.userName, names_.fullName)) return std::nullopt;
    const std::string severity = qevkit::UnicodeText::uppercased(facts.severity);
    // The severity word is prefixed for the honesty test only, when the English text lacks it,
    // e.g. "HIGH: Tokens leak."; the returned part has no prefix.
    const IvuSaid tested = IvuHonestyGate::containsWord(said->english(), severity, true)
                               ? *said
                               : IvuSaid::joined({IvuSaid(severity + ":"), *said}, " ");
    const IvuHonestyGate::Subject subject = IvuHonestyGate::FindingSubject{severity, facts.grounds, partial};
    if (!IvuHonestyGate::check(tested, subject, IvuLocaleLexicon::byLocale()).ok()) return std::nullopt;
    return said;
}

}  // namespace ivukit
