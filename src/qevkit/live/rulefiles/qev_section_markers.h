#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qevkit {

// The findings block we keep inside a top-level instructions file the user
// owns (AGENTS.md, GEMINI.md...): replaced or removed exactly, the user's
// text around it left alone. Pure text functions.
namespace QevSectionMarkers {

inline constexpr std::string_view kStart = "<!-- QEV-FINDINGS-START -->";
inline constexpr std::string_view kEnd = "<!-- QEV-FINDINGS-END -->";

// The block is a start marker and the first end marker after it with no
// other start marker between; markers standing elsewhere in the user's text
// are the user's and stay. The first block is replaced in place; an empty
// text becomes the bare block; any other text gets two line feeds, the block
// and a final line feed. A marker inside the content is written with its
// "<" as "&lt;", so it can never close or open a block.
std::string injectSection(std::string_view text, std::string_view content);

// The first block cut out, runs of blank lines shrunk to one and the line
// breaks at both ends trimmed; nothing when there was no block or nothing
// changed.
std::optional<std::string> removeSection(std::string_view text);

}  // namespace QevSectionMarkers

}  // namespace qevkit
