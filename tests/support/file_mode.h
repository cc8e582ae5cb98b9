#pragma once
#include <sys/stat.h>

#include <string>

namespace testsupport {

// The permission bits of `path` itself (a link is not followed), or 0 when
// there is nothing there.
inline unsigned modeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace testsupport
