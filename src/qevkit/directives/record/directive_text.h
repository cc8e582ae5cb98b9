#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace qevkit {

// Hygiene for text quoted into what agents read: control and direction
// characters go, long texts are cut with a visible note, one-line values
// lose their breaks, and quoted blocks get a fence nothing inside can close.
namespace DirectiveText {

// Carriage returns become line feeds; C0 controls other than tab and line
// feed, DEL, C1 controls, zero-width characters, direction marks, embeddings,
// overrides, isolates and the byte-order mark are dropped. Ill-formed UTF-8
// reads as U+FFFD.
std::string sanitize(std::string_view text);

// Sanitised and trimmed; when longer than `limit` characters (grapheme
// clusters), the first `limit` of them and "… [cut at <limit> characters]".
std::string capped(std::string_view text, std::size_t limit);

// Sanitised, line feeds and tabs turned to spaces, then capped.
std::string oneLine(std::string_view text, std::size_t limit);

// A fenced code block whose fence is longer than any backtick run inside.
std::string fenced(std::string_view text, std::string_view info);

// The number of grapheme clusters.
std::size_t characterCount(std::string_view text);
// The first `count` grapheme clusters.
std::string prefix(std::string_view text, std::size_t count);

}  // namespace DirectiveText

}  // namespace qevkit
