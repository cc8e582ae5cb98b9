#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

#include "qevkit/foundation/files/onboarding_file_io.h"

namespace qevkit::OnboardingFileIO {

// Creates `name` in `folderFd` only while nothing exists under it: the bytes
// go to an exclusive temporary file beside it, are synced, and are moved to
// the name by a move that never replaces. Readers see no file or the whole
// one. A taken name fails with kind `rename` and EEXIST, leaving what is
// there untouched; the temporary file is removed on every failure.
Result<void> createExclusively(std::string_view data, const std::string& name, int folderFd,
                               mode_t mode = kPrivateFileMode);

// The same through a temporary file named `temporaryName` (one component),
// for a store whose sweep knows its temporary files by a name of its own.
Result<void> createExclusively(std::string_view data, const std::string& name, const std::string& temporaryName,
                               int folderFd, mode_t mode);

}  // namespace qevkit::OnboardingFileIO
