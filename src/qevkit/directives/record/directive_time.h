#pragma once
#include <string>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::DirectiveTime {

// "20261213-2230" in the machine's local time zone: the stamp that leads
// lane-bus file names.
std::string laneStamp(TimePoint when);

}  // namespace qevkit::DirectiveTime
