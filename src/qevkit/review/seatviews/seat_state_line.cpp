/*
 * Builds the status line under the seat chips from per-seat tallies. Inputs::of reads the counts
 * from a SeatBoard once. line then either sums them into the all-seats sentence or, for one
 * selected seat, calls status and rawDetail on that seat's tally. status joins one localised part
 * for each nonzero count with " · " and marks the result as a failure whenever any run failed,
 * even if other runs finished.
 */
#include "qevkit/review/seatviews/seat_state_line.h"

#include <vector>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/seat_reason_copy.h"

namespace qevkit::SeatStateLine {

namespace {

// An absent reason adds nothing, so that part ends at its count.
std::string latest(const std::optional<std::string>& reason) {
    if (!reason) return {};
    return L10n::shared().t("vl.seat.latestSuffix", {{"reason", SeatReasonCopy::plain(*reason)}});
}

}  // namespace

Status status(ReviewSeat seat, const SeatTally& tally, bool obsidianHasRun, bool scopedToProject) {
    const L10n& l10n = L10n::shared();
    // When the obsidian seat has never run, only that is reported and its tally is not read; the
    // wording depends on whether the view is scoped to one project, and it is never flagged as a
    // failure.
    if (seat == ReviewSeat::obsidian && !obsidianHasRun)
        return {l10n.t(scopedToProject ? "vl.seat.status.notRunHere" : "vl.seat.status.notRunAnywhere",
                       {{"hasNotRun", l10n.t("qev.seat.hasNotRun")}}),
                false};
    std::vector<std::string> parts;
    if (tally.ran >= 1) parts.push_back(l10n.plural("vl.seat.status.finishedOn", tally.ran));
    if (tally.failed >= 1)
        parts.push_back(l10n.t("vl.seat.status.didNotFinishOn", {{"count", std::to_string(tally.failed)}}) +
                        latest(tally.latestFailure));
    if (tally.refused >= 1)
        parts.push_back(l10n.t("vl.seat.status.refusedOn", {{"count", std::to_string(tally.refused)}}) +
                        latest(tally.latestRefusal));
    // The seat was not on the panel only when all three counts are zero, and only in that case is
    // the exclusion reason shown.
    if (tally.ran == 0 && tally.failed == 0 && tally.refused == 0)
        parts.push_back(l10n.t("vl.seat.status.notOnPanel") + latest(tally.latestExclusion));
    std::string text;
    // With ran 2 and failed 1 this gives "<finished on 2> · <did not finish on 1><latest reason>".
    for (const auto& part : parts) text += (text.empty() ? "" : " · ") + part;
    return {text, tally.failed >= 1};
}

std::optional<std::string> rawDetail(const SeatTally& tally) {
    const L10n& l10n = L10n::shared();
    std::string out;
    // Each reason is written as stored, without going through SeatReasonCopy, one per line, in the
    // order failure, refusal, exclusion.
    auto add = [&](const char* key, const std::optional<std::string>& reason) {
        if (!reason) return;
        if (!out.empty()) out += "\n";
        out += l10n.t(key, {{"reason", *reason}});
    };
    add("vl.seat.raw.failure", tally.latestFailure);
    add("vl.seat.raw.refusal", tally.latestRefusal);
    add("vl.seat.raw.exclusion", tally.latestExclusion);
    // Gives none when all three reasons are absent, and line then falls back to the status text
    // for the tooltip.
    if (out.empty()) return std::nullopt;
    return out;
}

Inputs Inputs::of(const SeatBoard& board) {
    Inputs inputs;
    inputs.reviews = static_cast<std::int64_t>(board.shownReviews().size());
    inputs.findings = board.count(std::nullopt);
    inputs.tallies = board.tallies();
    inputs.obsidianHasRun = board.obsidianHasRun();
    return inputs;
}

Line line(const Inputs& inputs, std::optional<ReviewSeat> selection, bool scopedToProject) {
    const L10n& l10n = L10n::shared();
    Line out;
    out.seat = selection;
    if (!selection) {
        std::int64_t unfinished = 0;
        // Failed runs are summed over all four tallies, and the alert part is set only when that
        // sum is at least one.
        for (const auto& tally : inputs.tallies) unfinished += tally.failed;
        out.allText = l10n.t("vl.seat.allLine", {{"reviews", l10n.plural("vl.seat.reviewsCount", inputs.reviews)},
                                                 {"findings", l10n.plural("vl.seat.findingsCount", inputs.findings)}});
        if (unfinished >= 1) out.unfinished = l10n.plural("vl.seat.runsDidNotFinish", unfinished);
        return out;
    }
    // The seat's enum value indexes the four tallies directly.
    const SeatTally& tally = inputs.tallies[static_cast<std::size_t>(*selection)];
    out.status = status(*selection, tally, inputs.obsidianHasRun, scopedToProject);
    out.tooltip = rawDetail(tally).value_or(out.status.text);
    return out;
}

}  // namespace qevkit::SeatStateLine
