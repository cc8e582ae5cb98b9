#pragma once
#include <string>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::RepoFileModes {

// "2026-05-01T09:30:00Z": UTC, whole seconds.
std::string internetDateTime(TimePoint instant);

}  // namespace qevkit::RepoFileModes
