/*
 * Turns a finding item or a seat run into the localised strings of the seat finding card and its
 * run cells. Optional texts are trimmed and give none when blank, so a caller can hide a row
 * whenever a function returns none. Every string is looked up in the shared L10n table on each
 * call. The cell label builds on the compact label and appends facts and a summary only when
 * SeatRunCopy supplies them.
 */
#include "qevkit/review/seatviews/seat_finding_copy.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/seat_run_copy.h"

namespace qevkit {

namespace SeatFindingCopy {

namespace {

// A missing text and one that trims to nothing both give none; otherwise the trimmed copy is
// returned, so "  x  " becomes "x".
std::optional<std::string> trimmedPresent(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = UnicodeText::trimmed(*text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

}  // namespace

std::optional<std::string> disproofLine(const QevFindingItem& item) {
    auto disproof = trimmedPresent(item.disproof);
    if (!disproof) return std::nullopt;
    return L10n::shared().t("vl.seat.disproof", {{"disproof", *disproof}});
}

std::optional<std::string> evidence(const QevFindingItem& item) { return trimmedPresent(item.evidence); }

std::optional<std::string> fileText(const QevFindingItem& item) {
    // An empty path counts as no file, and a line number without a file is dropped with it.
    if (!item.file || item.file->empty()) return std::nullopt;
    return item.line ? *item.file + ":" + std::to_string(*item.line) : *item.file;
}

std::string headerLabel(ReviewSeat seat, const std::optional<std::string>& context) {
    L10nArgs args{{"seat", std::string(displayName(seat))}, {"role", role(seat)}};
    if (!context) return L10n::shared().t("vl.seat.foundBy", args);
    // The context argument is added only for the context template, so the plain template never
    // receives it.
    args["context"] = *context;
    return L10n::shared().t("vl.seat.foundByWithContext", args);
}

std::string openFileLabel(const std::string& file) { return L10n::shared().t("vl.seat.openFile", {{"file", file}}); }

}  // namespace SeatFindingCopy

namespace SeatRunLabel {

std::string mini(const SeatRun& run) {
    return L10n::shared().t("vl.seat.runLabel",
                            {{"seat", std::string(displayName(run.seat))}, {"status", SeatRunCopy::status(run).text}});
}

std::string cell(const SeatRun& run) {
    const L10n& l10n = L10n::shared();
    std::string label = mini(run);
    // Facts come before the summary, and each is appended through its own template only when
    // present.
    if (auto facts = SeatRunCopy::facts(run)) label += l10n.t("vl.seat.runLabelFacts", {{"facts", *facts}});
    if (auto summary = SeatRunCopy::summary(run)) label += l10n.t("vl.seat.runLabelSummary", {{"summary", *summary}});
    return label;
}

}  // namespace SeatRunLabel

}  // namespace qevkit
