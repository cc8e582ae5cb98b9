#pragma once
#include <string>
#include <string_view>

namespace qevkit::ReviewText {

// White space and line breaks (Unicode White_Space) trimmed from both ends.
std::string_view trimmed(std::string_view text);
// Unicode upper and lower case (root locale); ASCII takes a fast path.
std::string upperCased(std::string_view text);
std::string lowerCased(std::string_view text);
// The number of code points (a close stand-in for characters here).
std::size_t characterCount(std::string_view text);
// True when the text holds a code point that is not white space.
bool hasNonWhitespace(std::string_view text);

}  // namespace qevkit::ReviewText
