#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qevkit {

// The assistant's honesty rules about names and places: the AI models and
// providers no user-facing line may name, and the shapes of paths and
// addresses no line may carry. The crew block of the bylaw refuses its lines
// with the same tests the assistant's wording uses.
namespace IvuHonestyGate {

// Lower case, in their fixed order.
std::span<const std::string_view> modelNames();

// Whether `text` names `name` as a stand-alone word, ignoring case: not
// inside a longer word, the name's words joined by any run of white space
// or hyphens, a version glued on counting as part of it ("gpt4o",
// "llama3.1"). With a locale ("es", "it") a name that is an ordinary word
// there counts only when capitalised, versioned or followed by a number.
bool containsModelName(std::string_view text, std::string_view name, std::optional<std::string_view> locale);

// A phrase as a pattern: its words (split at blanks and hyphens) escaped
// and joined by any run of white space and hyphens. The assistant's word
// tests build their whole-word patterns on it.
std::string joinedPieces(std::string_view phrase);

// The first word that is an e-mail address, a web address, a file path, a
// hidden file or folder, or a folder path ending in a file name; trimmed of
// surrounding punctuation. None when there is none.
std::optional<std::string> pathOrAddress(std::string_view text);

}  // namespace IvuHonestyGate

}  // namespace qevkit
