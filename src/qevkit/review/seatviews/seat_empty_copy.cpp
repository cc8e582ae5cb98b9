/*
 * Picks the title and body an empty seat view shows, choosing from the seat's tally in priority
 * order: deep seat never run, only failures, only refusals, no runs at all, hidden by a severity
 * filter, then ran but found nothing. Reasons pass through SeatReasonCopy::plain, and all text
 * comes from the shared localisation.
 */
#include "qevkit/review/seatviews/seat_empty_copy.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/seat_reason_copy.h"

namespace qevkit::SeatEmptyCopy {

namespace {

// No recorded reason gives an empty suffix, so the body simply leaves it out.
std::string latest(const std::optional<std::string>& reason) {
    if (!reason) return {};
    return L10n::shared().t("vl.seat.latestSuffix", {{"reason", SeatReasonCopy::plain(*reason)}});
}

}  // namespace

Copy copy(ReviewSeat seat, const SeatTally& tally, bool obsidianHasRun, bool scopedToProject, bool severityFiltered) {
    const L10n& l10n = L10n::shared();
    const std::string name(displayName(seat));
    if (seat == ReviewSeat::obsidian && !obsidianHasRun)
        return {l10n.t(scopedToProject ? "vl.seat.empty.obsidianTitleHere" : "vl.seat.empty.obsidianTitleAnywhere",
                       {{"hasNotRun", l10n.t("qev.seat.hasNotRun")}}),
                l10n.t("vl.seat.empty.obsidianBody")};
    // Counts put in through t() are plain digits; only the plural groups them.
    if (tally.failed >= 1 && tally.ran == 0)
        return {l10n.t("vl.seat.empty.failedTitle", {{"seat", name}}),
                l10n.t("vl.seat.empty.failedBody",
                       {{"count", std::to_string(tally.failed)}, {"latest", latest(tally.latestFailure)}})};
    // Reached only when nothing failed, since a failure without runs returned above: refused 2,
    // ran 0 gives the refusal copy.
    if (tally.refused >= 1 && tally.ran == 0)
        return {l10n.t("vl.seat.empty.refusedTitle", {{"seat", name}}),
                l10n.t("vl.seat.empty.refusedBody",
                       {{"count", std::to_string(tally.refused)}, {"latest", latest(tally.latestRefusal)}})};
    // No runs, failures or refusals means the seat was not on the panel; the latest exclusion
    // reason is added when one is recorded.
    if (tally.ran == 0) {
        const std::string why =
            tally.latestExclusion
                ? l10n.t("vl.seat.empty.latestReason", {{"reason", SeatReasonCopy::plain(*tally.latestExclusion)}})
                : std::string();
        return {l10n.t("vl.seat.empty.notOnPanelTitle", {{"seat", name}}),
                l10n.t("vl.seat.empty.notOnPanelBody", {{"seat", name}, {"why", why}})};
    }
    // The severity copy appears only once the seat has run at least once.
    if (severityFiltered)
        return {l10n.t("vl.seat.empty.severityTitle", {{"seat", name}}),
                l10n.t("vl.seat.empty.severityBody", {{"seat", name}})};
    // Mixed runs, such as ran 3 and failed 1, give the plural "found nothing" title over 3 with a
    // note counting the 1 failure.
    const std::string failedNote = tally.failed >= 1
                                       ? l10n.t("vl.seat.empty.failedNote", {{"count", std::to_string(tally.failed)}})
                                       : std::string();
    return {l10n.plural("vl.seat.empty.foundNothingTitle", tally.ran, {{"seat", name}}),
            l10n.t("vl.seat.empty.foundNothingBody", {{"failedNote", failedNote}})};
}

}  // namespace qevkit::SeatEmptyCopy
