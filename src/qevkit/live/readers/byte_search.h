#pragma once
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace qevkit {

// Where the earliest occurrence of any of `needles` begins in `text`, from
// `from` on, or npos. Candidates are found by each needle's first two bytes,
// sixty-four positions at a time, so a text dense in a first byte alone
// (escapes in tool output, for a needle that starts with a backslash) costs
// no more than one without it. At most four needles; a needle of fewer than
// two bytes is looked for with an ordinary search.
std::size_t findAny(std::string_view text, std::initializer_list<std::string_view> needles, std::size_t from = 0);

inline std::size_t findBytes(std::string_view text, std::string_view needle) { return findAny(text, {needle}); }

}  // namespace qevkit
