#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Characters as the user sees them (extended grapheme clusters), for the
// cuts the session-history records make: an emoji with its modifiers or a
// letter with its combining accents counts once.
namespace qevkit::history::UserCharacters {

// The first `count` characters, the whole text when it has no more.
std::string prefix(std::string_view text, std::size_t count);
// The same as a view into `text`.
std::string_view prefixView(std::string_view text, std::size_t count);
// How many characters the text holds.
std::size_t count(std::string_view text);
// Hands each character to `each` in order until it returns false.
void forEach(std::string_view text, const std::function<bool(std::string_view character)>& each);

}  // namespace qevkit::history::UserCharacters
