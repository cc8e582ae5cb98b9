#pragma once
#include <cstddef>
#include <string_view>

namespace qevkit {

// Where `needle` first occurs in `text`, or npos. Candidates are found by
// the needle's first two bytes, sixty-four positions at a time, so a text
// dense in the first byte alone (escapes in tool output, for a needle that
// starts with a backslash) costs no more than one without it.
std::size_t findBytes(std::string_view text, std::string_view needle);

}  // namespace qevkit
