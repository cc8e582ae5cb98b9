#pragma once
#include <compare>
#include <string>
#include <string_view>

namespace qevkit {

// The Unicode text rules the areas share. Texts are UTF-8; ill-formed
// sequences are read as U+FFFD. Pure ASCII takes a fast path everywhere,
// since nearly every id, seat and key is ASCII.
namespace UnicodeText {

bool isAscii(std::string_view text);

// Trims White_Space characters (blanks, tabs and line breaks) at both ends.
std::string_view trimmed(std::string_view text);
// Trims only horizontal blanks (spaces, tabs and other space separators);
// line breaks stay.
std::string_view trimmedBlanks(std::string_view text);

// True when the text holds a code point that is not White_Space.
bool hasNonWhitespace(std::string_view text);

// True when the text holds a control or format character (general
// categories Cc and Cf), such as a line break, a tab or a zero-width joiner.
bool hasControlOrFormat(std::string_view text);

// The number of code points (a close stand-in for characters).
std::size_t characterCount(std::string_view text);
// The first `count` code points, the whole text when shorter. Never cuts a
// UTF-8 sequence: continuation bytes stay with the byte before them.
std::string firstCodePoints(std::string_view text, std::size_t count);

// Full Unicode case mapping without a locale.
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// The first code point upper-cased, the rest as it is.
std::string capitalizedFirst(std::string_view text);

// Unicode canonical composition (NFC).
std::string nfc(std::string_view text);

// The standard text order: canonically equivalent texts are equal, others
// compare by their code points after canonical composition. Case-sensitive,
// no locale.
std::strong_ordering canonicalCompare(std::string_view a, std::string_view b);
inline bool canonicalLess(std::string_view a, std::string_view b) { return canonicalCompare(a, b) < 0; }

}  // namespace UnicodeText

}  // namespace qevkit
