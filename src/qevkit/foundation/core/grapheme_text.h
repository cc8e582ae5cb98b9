#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// User-perceived characters (extended grapheme clusters): what a person
// counts when a text is said to hold "90 characters", so an accented letter
// or a flag counts once.
namespace qevkit::GraphemeText {

std::size_t count(std::string_view text);
// The first `n` characters; the whole text when it holds no more.
std::string first(std::string_view text, std::size_t n);

}  // namespace qevkit::GraphemeText
