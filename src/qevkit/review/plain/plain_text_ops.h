#pragma once
#include <string>
#include <string_view>
#include <vector>

// Unicode operations the plain-language floor is written in, beyond the
// shared ones (UnicodeText, IcuPattern). Texts are UTF-8; ill-formed bytes
// read as U+FFFD.
namespace qevkit::PlainTextOps {

std::string nfkc(std::string_view text);
// NFKD with every mark (Mn, Mc, Me) dropped, not recomposed.
std::string foldMarks(std::string_view text);
// Accents and other diacritics removed (decomposed, nonspacing marks
// dropped, composed again).
std::string withoutDiacritics(std::string_view text);

std::u32string codePoints(std::string_view text);
std::string utf8(std::u32string_view text);

bool isLetter(char32_t c);
bool isFormat(char32_t c);  // general category Cf
bool isWhiteSpace(char32_t c);
bool isLatinScript(char32_t c);

// Each character of the pattern that could mean something to the regex
// engine made literal.
std::string escapedLiteral(std::string_view text);

}  // namespace qevkit::PlainTextOps
