/*
 * Builds the seat picker chips from the counts and tallies gathered once from a SeatBoard.
 * Inputs::of reads the board per seat; chips makes the "All" chip and then one chip per seat.
 * countLabel chooses a number or a word for each chip, and accessibilityLabel turns that choice
 * back into a spoken label. Both depend on obsidianHasRun agreeing for the deep seat.
 */
#include "qevkit/review/seatviews/seat_chips.h"

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit::SeatControl {

namespace {

// Used both as a chip label and as the value accessibilityLabel compares against, so the two must
// stay the same string.
const std::string kEnDash = "\u2013";

std::string grouped(std::int64_t count) { return L10nFormat::number(count, L10nFormat::currentLocale()); }

}  // namespace

CountLabel countLabel(std::optional<ReviewSeat> seat, std::int64_t count, const std::optional<SeatTally>& tally,
                      bool obsidianHasRun) {
    const L10n& l10n = L10n::shared();
    // The All chip always shows its grouped total.
    if (!seat) return {grouped(count), false};
    if (*seat == ReviewSeat::obsidian && !obsidianHasRun) return {l10n.t("vl.seat.chip.notRun"), false};
    const SeatTally counts = tally.value_or(SeatTally{});
    // Any finding or any successful run shows the number, so count 0 with 2 runs reads "0"; the
    // words are kept for seats with no successful run.
    if (count > 0 || counts.ran > 0) return {grouped(count), false};
    // A failure outranks a refusal when both are tallied.
    if (counts.failed >= 1) return {l10n.t("vl.seat.chip.failed"), true};
    if (counts.refused >= 1) return {l10n.t("vl.seat.chip.refused"), false};
    return {kEnDash, false};
}

// Finds the case by comparing the label with the localised chip words, so it must get countLabel's
// text under the same localisation.
std::string accessibilityLabel(std::optional<ReviewSeat> seat, std::int64_t count, const std::string& label,
                               bool notRun, bool scopedToProject) {
    const L10n& l10n = L10n::shared();
    if (!seat) return l10n.plural("vl.seat.allSeatsLabel", count);
    const std::string name(displayName(*seat));
    if (notRun)
        return l10n.t(scopedToProject ? "vl.seat.chipLabel.notRunHere" : "vl.seat.chipLabel.notRunAnywhere",
                      {{"seat", name}, {"hasNotRun", l10n.t("qev.seat.hasNotRun")}});
    const L10nArgs args{{"seat", name}, {"role", role(*seat)}};
    if (label == l10n.t("vl.seat.chip.failed")) return l10n.t("vl.seat.chipLabel.failed", args);
    if (label == l10n.t("vl.seat.chip.refused")) return l10n.t("vl.seat.chipLabel.refused", args);
    if (label == kEnDash) return l10n.t("vl.seat.chipLabel.notScheduled", args);
    return l10n.plural("vl.seat.chipLabel.findings", count, args);
}

Inputs Inputs::of(const SeatBoard& board) {
    Inputs inputs;
    for (ReviewSeat seat : kAllReviewSeats) {
        // Arrays are indexed by the seat's enum value, the same index chips reads back.
        const auto index = static_cast<std::size_t>(seat);
        inputs.counts[index] = board.count(seat);
        inputs.tallies[index] = board.tally(seat);
    }
    inputs.obsidianHasRun = board.obsidianHasRun();
    return inputs;
}

std::vector<Chip> chips(const Inputs& inputs, std::optional<ReviewSeat> selection, bool scopedToProject) {
    const L10n& l10n = L10n::shared();
    std::vector<Chip> out;
    Chip all;
    std::int64_t total = 0;
    // The All total is the plain sum of the four seat counts.
    for (auto count : inputs.counts) total += count;
    all.selected = !selection;
    all.color = Theme::vantorInk;
    all.glyph = "square.stack.3d.up";
    all.name = l10n.t("vl.seat.all");
    all.count = countLabel(std::nullopt, total, std::nullopt, inputs.obsidianHasRun);
    all.accessibilityLabel = accessibilityLabel(std::nullopt, total, all.count.text, false, scopedToProject);
    all.tooltip = l10n.t("vl.seat.allHelp");
    all.objectName = "findings-seat-all";
    out.push_back(std::move(all));
    for (ReviewSeat seat : kAllReviewSeats) {
        const auto index = static_cast<std::size_t>(seat);
        Chip chip;
        chip.seat = seat;
        chip.selected = selection == seat;
        chip.color = color(seat);
        chip.glyph = std::string(glyph(seat));
        chip.name = std::string(displayName(seat));
        const std::int64_t count = inputs.counts[index];
        chip.count = countLabel(seat, count, inputs.tallies[index], inputs.obsidianHasRun);
        // The same condition countLabel uses for the deep seat's "not run" word.
        const bool notRun = seat == ReviewSeat::obsidian && !inputs.obsidianHasRun;
        chip.accessibilityLabel = accessibilityLabel(seat, count, chip.count.text, notRun, scopedToProject);
        chip.tooltip = l10n.t("vl.seat.nameRole", {{"seat", chip.name}, {"role", role(seat)}});
        // The name is built from the seat's raw value, as in "findings-seat-zen".
        chip.objectName = "findings-seat-" + std::string(rawValue(seat));
        out.push_back(std::move(chip));
    }
    return out;
}

}  // namespace qevkit::SeatControl
