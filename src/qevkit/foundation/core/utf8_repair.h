#pragma once
#include <string>
#include <string_view>

namespace qevkit {

// The bytes as valid UTF-8: each maximal ill-formed subpart (a bad lead
// byte, or the valid beginning of a sequence cut short) becomes one U+FFFD;
// valid input comes back unchanged.
std::string repairedUtf8(std::string_view bytes);

}  // namespace qevkit
