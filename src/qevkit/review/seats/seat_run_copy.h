#pragma once
#include <optional>
#include <string>

#include "qevkit/review/seats/seat_run.h"

namespace qevkit {

// The words of one seat run for the screens: a status line with its symbol,
// a summary, a line of facts and a one-character mark.
namespace SeatRunCopy {

struct Status {
    std::string text;
    std::string glyph;  // symbol name
    bool isFailure = false;
    std::string help;  // tooltip: the reason as recorded, or an explanation
    bool operator==(const Status&) const = default;
};

Status status(const SeatRun& run);
// The run's summary trimmed; none when blank.
std::optional<std::string> summary(const SeatRun& run);
// "model · $0.0123 · 12.3 s"; none when there is nothing to say.
std::optional<std::string> facts(const SeatRun& run);
// "✕" failed, "–" refused or did not run, the finding count when it ran.
std::string mini(const SeatRun& run);

}  // namespace SeatRunCopy

}  // namespace qevkit
