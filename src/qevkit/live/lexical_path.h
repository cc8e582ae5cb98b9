#pragma once
#include <string>
#include <string_view>

namespace qevkit::LexicalPath {

// "." and empty components dropped, ".." resolved against the component
// before it (never above "/"); links are not looked at and a relative path
// stays relative.
std::string standardize(std::string_view path);

// The last component ("" for "/"), ignoring trailing slashes.
std::string lastComponent(std::string_view path);

}  // namespace qevkit::LexicalPath
