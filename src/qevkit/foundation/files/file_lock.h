#pragma once
#include <chrono>
#include <string>

#include "qevkit/foundation/files/onboarding_file_io.h"

namespace qevkit::FileLock {

// How long a writer waits for another to finish before giving up.
inline constexpr std::chrono::milliseconds kPatience{5000};

// An exclusive lock (flock) on `<path>.lock`, a file beside `path` in the
// same private folder (created 0700 when missing, as writePrivately does),
// held until the descriptor is closed. Our writers take it around their
// read-modify-write of a shared file, so two of them, in one process or in
// several, never lay their changes over the same old contents. flock locks
// belong to the open file: a second lock taken through another descriptor,
// even in the same thread, waits for the first. Fails with EWOULDBLOCK when
// the lock stays taken past `patience`.
OnboardingFileIO::Result<UniqueFd> beside(const std::string& path, std::chrono::milliseconds patience = kPatience);

}  // namespace qevkit::FileLock
