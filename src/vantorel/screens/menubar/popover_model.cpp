/*
 * Turns the tray popup's inputs into a face model with no widgets. PopoverModel::make counts the
 * rows that have no review set up and keeps the others in order. It then picks what the project
 * list shows and fills the four health chips and their joined label. toneOf and worstStanding are
 * helpers that make calls for each row and for the fleet's worst standing; every text comes from
 * the shared L10n catalogue.
 */
#include "vantorel/screens/menubar/popover_model.h"

#include <algorithm>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::StateColor;
using HonestKind = qevkit::HonestState::Kind;

// A missing standing and notReadYet both fall to unverified. Never-opened reviews, reviews with
// findings, unwatched projects and projects with no review set up all read as blocked.
qevkit::ColorToken PopoverModel::toneOf(const std::optional<OverviewStanding>& standing) {
    if (!standing) return StateColor::unverified;
    switch (standing->kind) {
        case OverviewStanding::Kind::review:
            switch (standing->review) {
                case HonestKind::partiallyReviewed: return StateColor::attention;
                case HonestKind::completeClean: return StateColor::observed;
                case HonestKind::neverOpened:
                case HonestKind::completeWithFindings: return StateColor::blocked;
            }
            break;
        case OverviewStanding::Kind::notWatched:
        case OverviewStanding::Kind::noReviewSetUp: return StateColor::blocked;
        case OverviewStanding::Kind::notReadYet: break;
    }
    return StateColor::unverified;
}

// Before discovery runs there is no worst. Otherwise the first row that has a review standing
// wins, so the rows' own order decides what counts as worst. With only unreviewed rows the answer
// is noReviewSetUp; with no rows at all it is a never-opened review.
std::optional<OverviewStanding> PopoverModel::worstStanding(const std::vector<OverviewRow>& rows, bool discoveryRan) {
    if (!discoveryRan) return std::nullopt;
    for (const OverviewRow& row : rows)
        if (row.standing.kind != OverviewStanding::Kind::noReviewSetUp) return row.standing;
    if (!rows.empty()) return OverviewStanding{OverviewStanding::Kind::noReviewSetUp};
    return OverviewStanding{OverviewStanding::Kind::review, HonestKind::neverOpened};
}

PopoverModel PopoverModel::make(const Inputs& in) {
    PopoverModel m;
    std::vector<const OverviewRow*> reviewed;
    // Rows with no review set up are only counted, never listed. The rest are kept as pointers
    // into in.rows, in their original order.
    for (const OverviewRow& row : in.rows) {
        if (row.standing.kind == OverviewStanding::Kind::noReviewSetUp)
            ++m.noReviewCount;
        else
            reviewed.push_back(&row);
    }
    // Three list states: not read before discovery, rows when any project has a review, and
    // otherwise a sentence. The sentence tells no projects at all apart from projects with no
    // review set up.
    if (!in.discoveryRan) {
        m.list = List::notReadYet;
    } else if (!reviewed.empty()) {
        m.list = List::rows;
        // At most kRowsShown rows are listed. separatorBelow is set on all but the last, so with
        // three shown, rows 0 and 1 get one.
        const std::size_t count = std::min(reviewed.size(), kRowsShown);
        for (std::size_t i = 0; i < count; ++i) {
            const OverviewRow& row = *reviewed[i];
            Row face;
            face.row = row;
            face.word = FleetHealthText::stateWord(row.standing);
            const bool withFindings = row.standing.kind == OverviewStanding::Kind::review &&
                                      row.standing.review == HonestKind::completeWithFindings;
            // The not-judged suffix needs findings, a newest review ID and a callback. It is added
            // only when the callback reports an unjudged finding for that review.
            if (withFindings && row.newestReviewID && in.hasUnjudgedFinding &&
                in.hasUnjudgedFinding(*row.newestReviewID))
                face.word += " · " + qevkit::UnicodeText::lowercased(L10n::shared().t("qev.honest.notJudged"));
            face.tone = toneOf(row.standing);
            face.dashed = row.standing.kind == OverviewStanding::Kind::notWatched;
            face.separatorBelow = i + 1 < count;
            face.help = "Open " + row.name + " — " + row.displayPath;
            face.accessibleLabel = row.name + ", " + face.word;
            m.shown.push_back(std::move(face));
        }
    } else {
        m.list = List::sentence;
        m.sentence =
            L10n::shared().t(in.rows.empty() ? "vl.overview.reading.noProject" : "vl.overview.reading.noReviewSetUp");
    }

    m.worst = worstStanding(in.rows, in.discoveryRan);
    m.worstText = L10n::shared().t("vl.menubar.health.worst", {{"state", FleetHealthText::stateWord(m.worst)}});
    m.worstTone = toneOf(m.worst);

    m.bylaw = {"scroll.fill", FleetHealthText::bylawReach(in.bylawReachOk, in.bylawReachNeed),
               L10n::shared().t("vl.menubar.bylawReachTapToOpen"),
               in.bylawInstallOK ? qevkit::Theme::signal : qevkit::Theme::beacon};
    m.worstChip = {"shield.lefthalf.filled", m.worstText, L10n::shared().t("vl.menubar.theWorstProjectStandingOn"),
                   m.worstTone};
    m.enrolment = {"person.2.fill", FleetHealthText::enrollment(in.vaultTeamCount, in.vaultUnreadable),
                   in.enrolment.menuHelp(),
                   in.vaultTeamCount <= 0 ? qevkit::SystemColor::secondaryLabel : qevkit::Theme::signal};
    if (in.spend) {
        HealthChip chip{"gauge.with.needle", in.spend->text, in.spend->help, qevkit::SystemColor::secondaryLabel};
        // Unknown keeps the grey. Near and blocked share the beacon colour and differ only in
        // near's 0.75 opacity.
        switch (in.spend->tone) {
            case SpendChipFace::Tone::unknown: break;
            case SpendChipFace::Tone::ok: chip.colour = qevkit::Theme::signal; break;
            case SpendChipFace::Tone::near:
                chip.colour = qevkit::Theme::beacon;
                chip.opacity = 0.75;
                break;
            case SpendChipFace::Tone::blocked: chip.colour = qevkit::Theme::beacon; break;
        }
        m.spend = chip;
    } else {
        // Without a spend reading the chip says so in grey rather than staying empty.
        m.spend = {"gauge.with.needle", L10n::shared().t("vl.menubar.spendNotRead"),
                   L10n::shared().t("vl.menubar.spendNotReadHelp"), qevkit::SystemColor::secondaryLabel};
    }
    // The accessible label joins the four chip texts, so it changes whenever any chip's text does.
    m.healthLabel = L10n::shared().t(
        "vl.menubar.healthLabel",
        {{"bylaw", m.bylaw.text}, {"worst", m.worstText}, {"enrollment", m.enrolment.text}, {"spend", m.spend.text}});
    return m;
}

}  // namespace vantorel
