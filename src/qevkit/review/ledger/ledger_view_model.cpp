/*
 * Turns ledger entries and counts into plain data for the ledger view: colours, line texts, the
 * index's row under the lines, the head's button and the record panel of an opened line. Each
 * function reads only its arguments and the shared L10n and keeps no state, so they can be called
 * in any order and from any place that has an entry. `line` builds on `tone` and `dateText`. Every
 * string the user reads comes from an L10n key, with values filled into named placeholders.
 */
#include "qevkit/review/ledger/ledger_view_model.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit::LedgerViewModel {

// Partly reviewed and complete with findings share attention. The return after the switch is
// reached only for a value outside the four named kinds, which gets unverified.
ColorToken tone(HonestState::Kind kind) {
    switch (kind) {
        case HonestState::Kind::neverOpened: return StateColor::blocked;
        case HonestState::Kind::completeClean: return StateColor::observed;
        case HonestState::Kind::partiallyReviewed:
        case HonestState::Kind::completeWithFindings: return StateColor::attention;
    }
    return StateColor::unverified;
}

// The middle dot is passed as the separator between the date part and the time part; an empty zone
// is handed on as it is.
std::string dateText(const std::optional<TimePoint>& date, std::string_view timeZone) {
    if (!date) return L10n::shared().t("vl.ledger.never");
    return L10nFormat::weekdayDayMonthTime(*date, timeZone, L10nFormat::currentLocale(), " \u00B7 ");
}

// The title names what a press does, so an open line offers the close text.
std::string openTitle(bool open) {
    return L10n::shared().t(open ? "vl.findingsReview.close" : "vl.findingsReview.open");
}

// The unreadable overline replaces the standing's one, but tone and dashed still follow the
// standing. The date text is made once and used in both the where text and the label. The overline
// is lowercased so it reads inside the label's sentence. The two object names embed the entry id,
// so two entries with one id get the same names.
Line line(const LedgerEntry& entry, std::string_view timeZone) {
    const L10n& l10n = L10n::shared();
    Line out;
    out.id = entry.id;
    out.overline =
        entry.unreadable ? l10n.t("vl.ledger.unreadable.overline") : FindingsLedger::overline(entry.standing);
    out.tone = tone(entry.standing);
    out.dashed = entry.standing == HonestState::Kind::neverOpened;
    out.sentence = l10n.t("vl.findingsReview.lineSentence", {{"repo", entry.repo}, {"sentence", entry.sentence}});
    const std::string date = dateText(entry.date, timeZone);
    out.where = l10n.t("vl.findingsReview.lineWhere", {{"repo", entry.repo}, {"target", entry.target}, {"date", date}});
    out.accessibilityLabel = l10n.t("vl.ledger.lineLabel", {{"repo", entry.repo},
                                                            {"target", entry.target},
                                                            {"state", UnicodeText::lowercased(out.overline)},
                                                            {"sentence", entry.sentence},
                                                            {"date", date}});
    out.hint = l10n.t(entry.reviewID ? "vl.ledger.lineHintOpens" : "vl.ledger.lineHintEmpty");
    out.objectName = "findings-ledger-line-" + entry.id;
    out.openObjectName = "findings-ledger-open-" + entry.id;
    return out;
}

// With 20 entries collapsed, shown is 12, the more text counts 8 and the toggle offers show all.
// Expanded, shown is 20, the text counts all 20 and the toggle offers show fewer.
Index index(std::size_t entries, bool showsEveryLine) {
    Index out;
    out.shown = showsEveryLine ? entries : std::min(entries, kFirstLines);
    // At twelve entries or fewer every line is shown either way, and both texts stay empty so no
    // row is drawn.
    if (entries <= kFirstLines) return out;
    const L10n& l10n = L10n::shared();
    const std::string locale = L10nFormat::currentLocale();
    if (showsEveryLine) {
        out.moreText = l10n.t("vl.findingsReview.everyLineShown",
                              {{"count", L10nFormat::number(static_cast<std::int64_t>(entries), locale)}});
        out.toggleTitle = l10n.t("vl.overview.home.showFewer");
    } else {
        out.moreText =
            l10n.t("vl.findingsReview.moreLines",
                   {{"count", L10nFormat::number(static_cast<std::int64_t>(entries - kFirstLines), locale)}});
        out.toggleTitle = l10n.t("vl.overview.home.showAll");
    }
    return out;
}

// For judge, the primary's own title is not used and the action keeps its default, exportRecord.
// Only run copies scope and root, and exportRecord keeps the default primary look.
Head head(const LedgerPrimary& primary, bool worstShown) {
    Head out;
    switch (primary.kind) {
        case LedgerPrimary::Kind::run:
            out.action = Head::Action::run;
            out.title = primary.title;
            out.scope = primary.scope;
            out.root = primary.root;
            out.objectName = "findings-ledger-primary";
            return out;
        case LedgerPrimary::Kind::judge:
            out.title = L10n::shared().t("vl.ledger.exportTitle");
            // While a finding waits for the call, the export steps back.
            out.look = worstShown ? Head::Look::tinted : Head::Look::primary;
            out.objectName = worstShown ? "findings-ledger-export" : "findings-ledger-primary";
            return out;
        case LedgerPrimary::Kind::exportRecord:
            out.title = primary.title;
            out.objectName = "findings-ledger-primary";
            return out;
    }
    // Reached only for a kind outside the three named ones, and gives the default head.
    return out;
}

// Unreadable is checked before the standing, so an unreadable entry always gets the quiet form
// whatever its standing. Complete with findings leaves form none and texts empty.
RecordPanel recordPanel(const LedgerEntry& entry, const QevReview* review) {
    const L10n& l10n = L10n::shared();
    RecordPanel out;
    if (entry.unreadable) {
        // Drawn as the quiet statement: what the file is and why it was not read.
        out.form = RecordPanel::Form::quiet;
        out.objectName = "findings-record-unreadable";
        out.texts = {l10n.t("vl.ledger.record.unreadableTitle"), entry.sentence,
                     l10n.t("vl.ledger.record.unreadableWhere", {{"path", entry.path}})};
        return out;
    }
    switch (entry.standing) {
        case HonestState::Kind::neverOpened:
            out.form = RecordPanel::Form::voidForm;
            out.objectName = "findings-record-void";
            out.texts = {l10n.t("vl.ledger.record.voidTitle"), l10n.t("vl.ledger.record.voidLaw"),
                         l10n.t(review ? "vl.ledger.record.voidLineChange" : "vl.ledger.record.voidLineRepo")};
            break;
        case HonestState::Kind::partiallyReviewed: {
            out.form = RecordPanel::Form::split;
            out.objectName = "findings-record-split";
            std::string seen;
            // Without a review the seen text is the same not-seen text used below. With a review
            // it is the review's partial coverage when it gives one, else the fallback.
            if (!review)
                seen = l10n.t("vl.ledger.record.notSeen");
            else if (auto coverage = review->partialTargetCoverage())
                seen = *coverage;
            else
                seen = l10n.t("vl.ledger.record.seenFallback");
            // Seven texts in drawing order: three title and body pairs, then the closing absence
            // line.
            out.texts = {l10n.t("vl.ledger.record.seen"),           seen,
                         l10n.t("vl.ledger.record.notSeenTitle"),   l10n.t("vl.ledger.record.notSeen"),
                         l10n.t("vl.ledger.record.nobodySawTitle"), l10n.t("vl.ledger.record.nobodySaw"),
                         l10n.t("qev.honest.absenceSaysNothing")};
            break;
        }
        case HonestState::Kind::completeClean:
            out.form = RecordPanel::Form::quiet;
            out.objectName = "findings-record-clean-statement";
            out.texts = {l10n.t("vl.ledger.record.quietTitle"), l10n.t("qev.honest.absenceSaysNothing"),
                         l10n.t("vl.ledger.record.quietWhy")};
            break;
        case HonestState::Kind::completeWithFindings: break;
    }
    return out;
}

}  // namespace qevkit::LedgerViewModel
