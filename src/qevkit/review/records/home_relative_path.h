#pragma once
#include <string>
#include <string_view>

namespace qevkit {

// `path` with a leading `home` folder written as "~", for texts the user reads.
std::string abbreviatingHome(std::string_view path, std::string_view home);

}  // namespace qevkit
