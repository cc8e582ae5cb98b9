#pragma once
#include <span>
#include <string>
#include <string_view>

#include "qevkit/foundation/files/onboarding_file_io.h"

namespace qevkit::ExportFile {

// Writes an export where the user chose: atomically through a temporary
// file beside the target, file mode 0600, so a failed write leaves no
// partial file and an existing file whole. The chosen folder is opened as
// it is (the user picked it) and its mode is left alone; a target that is
// not a plain file name in an existing folder fails.
OnboardingFileIO::Result<void> write(std::string_view data, const std::string& path);
// The same with the bytes in consecutive pieces.
OnboardingFileIO::Result<void> write(std::span<const std::string_view> pieces, const std::string& path);

}  // namespace qevkit::ExportFile
