#pragma once
#include <chrono>

#include "qevkit/foundation/core/clock.h"

namespace testsupport {

// The fixed moment most tests take for now: 2027-01-15T08:00:00Z.
inline const qevkit::TimePoint kNow{std::chrono::seconds{1'800'000'000}};

}  // namespace testsupport
