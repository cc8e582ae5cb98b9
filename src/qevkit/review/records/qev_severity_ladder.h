#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qevkit {

// The one ranking of severity words. A word is looked up trimmed and upper
// case; a word off the ladder ranks as high as CRITICAL and is published as
// "UNKNOWN", so an unreadable severity is never played down.
namespace QevSeverityLadder {

// Upper-case word -> rank; built once, then only read.
const std::unordered_map<std::string, int>& rungs();

std::optional<int> knownRank(std::string_view word);
int rank(std::string_view word);
// The word as written when it is on the ladder, else "UNKNOWN".
std::string published(std::string_view word);
// The word (or "UNKNOWN") upper-cased without trimming; "MEDIUM" reads "MED".
std::string titled(std::string_view word);
// The levels a review title shows, in order ("INFO" is not one).
std::span<const std::string_view> titledLevels();
// The headline severity of a list: the first word, as written, that ranks
// above every earlier one; "UNVERIFIED" words are passed over unless they
// are all there is.
std::optional<std::string> headline(std::span<const std::string> words);

}  // namespace QevSeverityLadder

}  // namespace qevkit
