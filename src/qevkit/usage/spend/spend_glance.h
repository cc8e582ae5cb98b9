#pragma once
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/usage/spend/spend_snapshot.h"

namespace qevkit {

enum class SpendGlanceTone { unknown, ok, near, blocked };

// The tray's spend chip: a short label, its tone and a help sentence.
struct SpendGlanceChip {
    std::string text;
    SpendGlanceTone tone = SpendGlanceTone::unknown;
    std::string help;
    bool operator==(const SpendGlanceChip&) const = default;
};

namespace SpendGlance {

// How old a loaded reading may be before the chip calls it stale.
inline constexpr double kStaleAfterSeconds = 3600;

// The chip for a reading (none: not read yet) at `now`.
SpendGlanceChip chip(const std::optional<SpendSnapshot>& snapshot, TimePoint now);
// The chip as the spend model shows it: a loaded reading aged from the end
// of the model's latest reading (`modelFetchedAt`), even when its content
// last changed earlier.
SpendGlanceChip chip(const std::optional<SpendSnapshot>& snapshot, std::optional<TimePoint> modelFetchedAt,
                     TimePoint now);

}  // namespace SpendGlance

namespace SpendStateLine {

// One sentence about every account of a reading.
std::string line(const SpendSnapshot& snapshot, TimePoint now);
// "under a minute", "59 min", "1 h 30 m", "1 d 1 h"; whole seconds, cut
// towards zero. Not a finite number: "under a minute".
std::string duration(double seconds);

}  // namespace SpendStateLine

}  // namespace qevkit
