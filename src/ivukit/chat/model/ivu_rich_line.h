#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/chat/model/ivu_place_ref.h"

namespace ivukit {

// What an answer's text names: its first severity word and the places in the
// code (file and line) it points at.
namespace IvuRichLine {

inline constexpr std::array<std::string_view, 5> severityWords = {"CRITICAL", "HIGH", "MEDIUM", "MED", "LOW"};

// A path of optional folders, a name with one extension beginning with a
// letter, a colon and 1 to 6 digits; not right after a word character, "/",
// ":" or ".", and not followed by a digit or "/".
inline constexpr std::string_view fileLinePattern =
    R"((?<![\w/:.])((?:[\w.\-]+/)*[\w\-]+\.[A-Za-z][A-Za-z0-9]{0,7}):(\d{1,6})(?![\d/]))";

// The first of the severity words standing alone (no letter either side),
// exactly as listed; none when the text holds none. Case-sensitive.
std::optional<std::string> severity(std::string_view text);

// The places named in the text: first those the where-template's sentence
// names, then those written file:line, each once, in order of finding.
std::vector<IvuPlaceRef> places(std::string_view text, std::string_view whereTemplate);
// With the router's where-sentence in the active language and tone.
std::vector<IvuPlaceRef> places(std::string_view text);
// That sentence with its "{{file}}" and "{{line}}" kept.
std::string whereTemplate();

}  // namespace IvuRichLine

}  // namespace ivukit
