#pragma once
#include <string_view>

namespace qevkit {

// ASCII trimming for texts whose format fixes its blanks: config values,
// program output, key=value lines. Unicode white space is UnicodeText's.
inline constexpr std::string_view kAsciiWhitespace = " \t\r\n\v\f";
inline constexpr std::string_view kSpacesAndTabs = " \t";

// The text without any of `chars` at either end.
constexpr std::string_view trimmedOf(std::string_view text, std::string_view chars = kAsciiWhitespace) {
    const auto first = text.find_first_not_of(chars);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

}  // namespace qevkit
