#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

#include "qevkit/foundation/files/onboarding_file_io.h"

namespace qevkit::LinkRefusingWrite {

// Replaces `<folder>/<name>` atomically. `folder` is opened below `anchor`
// (the anchor itself as it is, every component under it refusing links,
// missing ones created 0700). An existing leaf that is a link or anything
// but a regular file is refused with ELOOP or EISDIR and left as it is;
// nothing is written through a link, and a failed write leaves no
// temporary file.
OnboardingFileIO::Result<void> write(const std::string& anchor, const std::string& folder, const std::string& name,
                                     std::string_view bytes, mode_t mode);

// The same in one of the application's own folders: walked from "/" as
// OnboardingFileIO::openPrivateFolder does, the folder kept owner-only.
OnboardingFileIO::Result<void> writeOwn(const std::string& folder, const std::string& name, std::string_view bytes,
                                        mode_t mode);

// The same for a full path below `anchor`.
OnboardingFileIO::Result<void> writePath(const std::string& anchor, const std::string& path, std::string_view bytes,
                                         mode_t mode);

}  // namespace qevkit::LinkRefusingWrite
