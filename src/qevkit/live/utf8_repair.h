#pragma once
#include <string>
#include <string_view>

namespace qevkit {

// The bytes as valid UTF-8: every invalid sequence becomes U+FFFD.
std::string repairUtf8(std::string_view bytes);

}  // namespace qevkit
