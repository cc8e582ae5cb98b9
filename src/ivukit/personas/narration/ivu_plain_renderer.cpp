/*
 * Produces a finding's plain explanation in the persona's voice, or an honest not-measured note.
 * render() rejects unexplained or blank explanations and sends medium and long replies to
 * medium(), which tries the persona's plain frame and then the neutral wording. It builds short
 * replies from the "what" part alone. Every candidate is checked by the honesty gate against the
 * finding's grounds, and a failure falls back to notMeasured.
 */
#include "ivukit/personas/narration/ivu_plain_renderer.h"

#include "ivukit/personas/cast/ivu_persona_lines.h"
#include "ivukit/personas/cast/ivu_voice_copy.h"
#include "ivukit/wording/gates/ivu_honesty_gate.h"
#include "ivukit/wording/said/ivu_said.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/english_floor.h"

namespace ivukit {

namespace {

// An explained result carries the explained-by attribution and starts with no walkthrough offer;
// render sets the offer afterwards.
IvuPlainRenderer::Rendered plainExplained(std::string text, IvuLine::Provenance provenance) {
    return {std::move(text), true, VoiceCopy::explainedByIvu(), std::move(provenance), false};
}

std::string plainWithoutStop(std::string_view text) {
    std::string out(qevkit::UnicodeText::trimmed(text));
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

}  // namespace

std::string IvuPlainRenderer::grounds(const qevkit::QevFindingItem& finding) {
    std::string out = finding.severity + "\n" + finding.title + "\n" + finding.detail;
    for (const qevkit::QevOptionalText* field : {&finding.evidence, &finding.disproof, &finding.file})
        if (*field) out += "\n" + std::string(**field);
    if (finding.line) out += "\n" + std::to_string(*finding.line);
    return out;
}

IvuPlainRenderer::Rendered IvuPlainRenderer::notMeasured() {
    return {qevkit::QevPlainExplanation::notMeasuredLine(), false, std::nullopt,
            IvuLine::Provenance::fromTemplate("qev.plain.notMeasured"), false};
}

IvuPlainRenderer::Rendered IvuPlainRenderer::medium(const qevkit::QevPlainExplanation::Explanation& e,
                                                    const qevkit::QevFindingItem& finding, bool partial) const {
    const IvuHonestyGate::Subject subject = IvuHonestyGate::FindingSubject{finding.severity, grounds(finding), partial};
    const std::optional<std::string> framed = IvuPersonaLines::render(
        persona_, IvuTemplateKind::plainFrame, IvuSlots{.what = e.what, .why = e.why, .next = e.next});
    // The persona frame is used only when it renders and passes the gate. The neutral words get
    // the same check, and notMeasured is the last resort.
    if (framed && IvuHonestyGate::check(*framed, subject).ok())
        return plainExplained(
            *framed, IvuLine::Provenance::fromTemplate(IvuPersonaLines::key(persona_, IvuTemplateKind::plainFrame)));
    const std::string words = qevkit::QevPlainExplanation::Rendering::explained(e).words();
    if (!IvuHonestyGate::check(words, subject).ok()) return notMeasured();
    return plainExplained(words, IvuLine::Provenance::fromTemplate("qev.plain.neutral"));
}

IvuPlainRenderer::Rendered IvuPlainRenderer::render(const qevkit::QevPlainExplanation::Rendering& rendering,
                                                    const qevkit::QevFindingItem& finding, bool partial,
                                                    qevkit::IvuResponseLength length) const {
    if (!rendering.isExplained()) {
        Rendered nm = notMeasured();
        // A stale reason keeps the not-measured shape but swaps in the stale phrase and its
        // provenance key.
        if (rendering.reason() && rendering.reason()->kind == qevkit::QevPlainExplanation::Reason::Kind::stale) {
            nm.text = VoiceCopy::plainStale();
            nm.provenance = IvuLine::Provenance::fromTemplate("qev.plain.stale");
        }
        return nm;
    }
    const auto& e = std::get<qevkit::QevPlainExplanation::Explanation>(rendering.value);
    // If what, why or next is blank after trimming, the whole explanation counts as not measured.
    for (const std::string* part : {&e.what, &e.why, &e.next})
        if (qevkit::UnicodeText::trimmed(*part).empty()) return notMeasured();
    if (length != qevkit::IvuResponseLength::short_) {
        Rendered r = medium(e, finding, partial);
        // Only long replies offer a walkthrough, and only when medium produced an explained text.
        r.offersWalkthrough = r.isExplained && length == qevkit::IvuResponseLength::long_;
        return r;
    }
    const std::string severity = qevkit::UnicodeText::uppercased(finding.severity);
    const std::string what = plainWithoutStop(e.what);
    // If the uppercased severity already appears in "what", as in "HIGH risk of leaks", the line
    // is that text with one stop; otherwise the catalogue short line supplies the severity.
    const IvuSaid said = IvuHonestyGate::containsWord(what, severity, true)
                             ? IvuSaid(what + ".")
                             : IvuSaid::catalogue("qev.ivu.plain.shortLine", {{"severity", severity}, {"what", what}},
                                                  {}, qevkit::L10n::shared(), qevkit::EnglishFloor::table());
    const IvuHonestyGate::Subject subject = IvuHonestyGate::FindingSubject{finding.severity, grounds(finding), partial};
    if (!IvuHonestyGate::check(said, subject, IvuLocaleLexicon::byLocale()).ok()) return notMeasured();
    return plainExplained(said.shown(), IvuLine::Provenance::fromTemplate("qev.ivu.plain.shortLine"));
}

}  // namespace ivukit
