#pragma once
#include <sys/types.h>

#include <string>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::RepoFileModes {

// What the process would give a new file or folder of its own (0666 / 0777
// less the umask): files the application puts into users' repositories are
// the repository's, not private to this program.
mode_t newFile();
mode_t newFolder();

// "2026-05-01T09:30:00Z": UTC, whole seconds.
std::string internetDateTime(TimePoint instant);

}  // namespace qevkit::RepoFileModes
