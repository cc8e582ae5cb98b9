#pragma once
#include <string>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::InternetDateTime {

// "2026-05-01T09:30:00Z": UTC, whole seconds (the instant rounded down), the
// form every stamp this system writes into files and payloads takes.
std::string utcSeconds(TimePoint instant);

}  // namespace qevkit::InternetDateTime
