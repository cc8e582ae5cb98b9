#pragma once
#include <optional>
#include <string>
#include <string_view>

// Standard base64 (RFC 4648, "+/" with "=" padding, no line breaks).
namespace qevkit::Base64 {

// None when anything is off: a length not a multiple of 4, a character
// outside the alphabet, padding anywhere but at the end, or non-zero bits
// under the padding.
std::optional<std::string> decodeStrict(std::string_view text);
std::string encode(std::string_view bytes);
// The URL-safe alphabet ("-_") without padding.
std::string encodeUrlSafeUnpadded(std::string_view bytes);

}  // namespace qevkit::Base64
