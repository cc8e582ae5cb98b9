#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qevkit::ResearchText {

inline constexpr std::size_t kNameLimit = 120;
inline constexpr std::size_t kQueryLimit = 400;

// White space and line breaks trimmed from both ends, then the first
// `limit` user-perceived characters; the cut is not trimmed again.
std::string normalized(std::string_view text, std::size_t limit);
// Canonically equivalent texts are the same.
bool same(std::string_view a, std::string_view b);
// A random UUID in upper case; none when the system gives no randomness.
std::optional<std::string> newIdentifier();

}  // namespace qevkit::ResearchText
