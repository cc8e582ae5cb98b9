#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ivukit {

// Free text matched to a cue tag through the cue table's keywords.
namespace IvuGifCue {

// (tag, word) pairs: every tag with itself, then each row's keywords with
// the row's first tag.
const std::vector<std::pair<std::string, std::string>>& index();
// The best matching tag: the text equal to a word, then holding one as a
// whole word, then (four characters or more) standing whole in a longer one.
std::optional<std::string> tag(std::string_view text);
// Lower case, accents off Latin letters, quotes as "'", every other mark a
// space, single spaces.
std::string fold(std::string_view text);
// Whether `word` (folded here; a trailing "*" makes it a prefix) stands as a
// whole word in the folded `text`.
bool wordIn(std::string_view word, std::string_view text);
bool isCJK(std::string_view text);
// 32-bit FNV-1a over the UTF-16 code units.
std::uint32_t hash(std::string_view text);

}  // namespace IvuGifCue

}  // namespace ivukit
