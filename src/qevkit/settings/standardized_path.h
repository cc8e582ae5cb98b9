#pragma once
#include <string>

namespace qevkit {

// A path as the user meant it: an initial "~" (alone or before "/") becomes
// `home`; repeated slashes and "." components are removed; ".." is
// resolved lexically in absolute paths (never above "/") and kept in
// relative ones. A trailing slash is kept. Links are not looked at.
std::string standardizedPath(const std::string& path, const std::string& home);

}  // namespace qevkit
