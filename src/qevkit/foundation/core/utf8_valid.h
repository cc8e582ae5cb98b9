#pragma once
#include <string_view>

namespace qevkit {

// Whether the bytes are well-formed UTF-8 as a whole (no overlong forms,
// surrogates or code points above U+10FFFF; a sequence cut at the end fails).
bool isValidUtf8(std::string_view bytes);

}  // namespace qevkit
