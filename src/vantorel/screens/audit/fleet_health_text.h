#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "qevkit/overview/rows/overview_standing.h"

namespace vantorel {

// How a project stands on the overview: the overview's own type.
using OverviewStanding = qevkit::OverviewStanding;

// The wording of the tray popup's fleet-health line.
namespace FleetHealthText {

// "3/5 current", or "not read yet" when the reach was not measured.
std::string bylawReach(std::int64_t ok, std::optional<std::int64_t> need);
// The review state as a lower-case word or phrase.
std::string stateWord(const std::optional<OverviewStanding>& standing);
// "enrolment not read" when the records were unreadable (whatever the
// count), else "not enrolled", "enrolled" or "<n> teams".
std::string enrollment(std::int64_t teams, std::optional<int> unreadable);

}  // namespace FleetHealthText

}  // namespace vantorel
