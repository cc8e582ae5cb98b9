#pragma once
#include <string>
#include <string_view>

namespace qevkit {

// The one standard form of a path that the allow-list and project discovery
// compare: a leading "~" or "~/" becomes `home`, empty and "." components
// go, ".." is resolved by text in absolute paths (kept in relative ones, and
// "/.." stays "/"), and no trailing slash remains except for "/" itself.
// Links are never looked at.
std::string standardizedPath(std::string_view path, std::string_view home);

}  // namespace qevkit
