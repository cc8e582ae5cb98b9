#pragma once
#include <string>
#include <vector>

namespace qevkit {

// Lexical path standardisation for the folder walks: a relative path is taken
// from the working folder, "." and empty components are dropped and ".."
// removes the component before it (never climbing above "/"). A leading "~"
// is an ordinary name here. Links are not looked at.
namespace StandardPath {

// The components below "/", in order ("/a/./b/../c/" gives {"a", "c"}).
std::vector<std::string> components(const std::string& path);

// "/" followed by the components joined with "/".
std::string join(const std::vector<std::string>& components);

}  // namespace StandardPath

}  // namespace qevkit
