/*
 * Turns one SeatRun into the words and symbols the seat screens draw, all through the shared
 * localisation. status switches on the run's state and, for a seat that did not run, on its
 * absence kind. Reasons shown to the user pass through SeatReasonCopy::plain, while the help text
 * keeps the recorded reason. facts builds its parts one by one and joins them with " · ".
 */
#include "qevkit/review/seats/seat_run_copy.h"

#include <charconv>
#include <vector>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/seats/seat_reason_copy.h"

namespace qevkit::SeatRunCopy {

namespace {

// The one symbol shared by every "did not run" case.
const char* const kMinus = "minus";

}  // namespace

Status status(const SeatRun& run) {
    const L10n& l10n = L10n::shared();
    const auto& state = run.state;
    using Kind = SeatRunState::Kind;
    switch (state.kind) {
        case Kind::failed:
            // Only this case marks the status as a failure; a refusal does not.
            return {l10n.t("qev.seatRun.failed", {{"reason", SeatReasonCopy::plain(state.reason)}}),
                    "xmark.octagon.fill", true, state.reason};
        case Kind::refused:
            return {l10n.t("qev.seatRun.refused", {{"reason", SeatReasonCopy::plain(state.reason)}}), "hand.raised",
                    false, state.reason};
        case Kind::didNotRun: {
            const auto& absence = state.absence;
            const std::string seat(displayName(run.seat));
            switch (absence.kind) {
                // The line names the scope and the tooltip names the seat.
                case SeatAbsence::Kind::notScheduled:
                    return {l10n.t("qev.seat.notScheduledFor", {{"scope", absence.text}}), kMinus, false,
                            l10n.t("qev.seatRun.scopeDoesNotRun", {{"seat", seat}})};
                case SeatAbsence::Kind::notPartOfReview:
                    return {l10n.t("qev.seatRun.notPartOfReview", {{"reason", SeatReasonCopy::plain(absence.text)}}),
                            kMinus, false, absence.text};
                case SeatAbsence::Kind::notRecorded:
                    return {l10n.t("qev.seat.notInThisRecord"), kMinus, false,
                            l10n.t("qev.seatRun.noPanelInRecord", {{"seat", seat}})};
                case SeatAbsence::Kind::neverRun:
                    return {l10n.t("qev.seat.hasNotRun"), kMinus, false, l10n.t("qev.seatRun.obsidianHasNotRun")};
            }
            // Reached only for an absence kind outside the switch, which then returns an empty
            // Status.
            break;
        }
        case Kind::ran: {
            // Either "nothing found" or a plural count of findings, with the verdict after " · "
            // when there is one; the help repeats the line.
            std::string text = run.findings.empty() ? l10n.t("qev.seatRun.ranNothingFound")
                                                    : l10n.plural("qev.seatRun.ranFindings",
                                                                  static_cast<std::int64_t>(run.findings.size()));
            if (run.verdict) text += " · " + *run.verdict;
            return {text, "checkmark", false, text};
        }
    }
    return {};
}

std::optional<std::string> summary(const SeatRun& run) {
    if (!run.summary) return std::nullopt;
    const auto text = UnicodeText::trimmed(*run.summary);
    if (text.empty()) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> facts(const SeatRun& run) {
    std::vector<std::string> parts;
    if (run.model) {
        // Keeps what follows the last slash, so "provider/model-x" shows as "model-x".
        const auto slash = run.model->rfind('/');
        parts.push_back(slash == std::string::npos ? *run.model : run.model->substr(slash + 1));
    }
    if (run.costReported && run.costUSD) {
        // A full stop as the decimal mark whatever the process locale says.
        char buffer[64];
        // Fixed notation with four decimals: 0.0123 becomes "$0.0123".
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, *run.costUSD, std::chars_format::fixed, 4);
        parts.push_back("$" + std::string(buffer, written.ptr));
    } else if (run.model) {
        parts.push_back(L10n::shared().t("qev.seatRun.costNotReported"));
    }
    if (run.durationMs) {
        // Milliseconds become seconds with one decimal in the user's locale: 12345 reads as 12.3.
        const double seconds = static_cast<double>(*run.durationMs) / 1000.0;
        parts.push_back(L10n::shared().t("qev.seatRun.seconds",
                                         {{"seconds", L10nFormat::number(seconds, 1, L10nFormat::currentLocale())}}));
    }
    if (parts.empty()) return std::nullopt;
    std::string out = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) out += " · " + parts[i];
    return out;
}

std::string mini(const SeatRun& run) {
    switch (run.state.kind) {
        case SeatRunState::Kind::failed: return "✕";
        case SeatRunState::Kind::refused:
        case SeatRunState::Kind::didNotRun: return "–";
        // A run with no findings shows "0", not a dash.
        case SeatRunState::Kind::ran: return std::to_string(run.findings.size());
    }
    return "–";
}

}  // namespace qevkit::SeatRunCopy
