#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "qevkit/foundation/files/onboarding_file_io.h"

namespace qevkit::OnboardingFileIO {

// replaceAtomically for a file others edit too: the rename happens only
// while `unchanged()` answers true, asked once the new bytes are synced, just
// before the rename, so a file someone else saved meanwhile is kept. False
// when the target was left as it was.
Result<bool> replaceAtomicallyIfUnchanged(std::string_view data, const std::string& name, int folderFd, mode_t mode,
                                          const std::function<bool()>& unchanged);

}  // namespace qevkit::OnboardingFileIO
