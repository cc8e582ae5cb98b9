#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace qevkit::ExclusiveWrite {

// Creates `name` in the folder `folderFd` (AT_FDCWD: a path) exclusively and
// without following a link, sets exactly `mode`, writes every byte and syncs.
// 0, or the error number with errno set; a file it created is removed again.
int at(int folderFd, const std::string& name, std::string_view bytes, mode_t mode);

}  // namespace qevkit::ExclusiveWrite
