#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace ivukit {

// The regular expressions of the assistant's word tests, in ICU's syntax.
// Every answer is the same whether a pattern is compiled afresh or taken
// from the process's cache: a pattern that does not compile is remembered
// as not compiling, and a compiled pattern is immutable (each use makes its
// own matcher), so the cache changes only the time an answer takes.
namespace IvuRegex {

using Compiled = std::shared_ptr<const icu::RegexPattern>;

// Whether compiled patterns are kept for the rest of the process. On by
// default; the word-test benchmark turns it off to compare.
void setCaching(bool on);
bool caching();

// The compiled pattern, or null when it does not compile.
Compiled compile(std::string_view pattern, bool caseInsensitive);

struct Match {
    int32_t start = 0;  // UTF-16 offsets into the searched text
    int32_t end = 0;
};

// Whether the pattern matches anywhere; none when it does not compile.
std::optional<bool> found(std::string_view pattern, const icu::UnicodeString& text, bool caseInsensitive);
std::optional<bool> found(std::string_view pattern, std::string_view text, bool caseInsensitive);
// Every match, left to right without overlap; none when it does not compile.
std::optional<std::vector<Match>> all(std::string_view pattern, const icu::UnicodeString& text, bool caseInsensitive);
// The matched texts (UTF-8); empty when the pattern does not compile.
std::vector<std::string> matchedTexts(std::string_view pattern, std::string_view text, bool caseInsensitive);
// The first matched text; none without a match or when it does not compile
// (`compiled` then says false).
std::optional<std::string> firstMatch(std::string_view pattern, std::string_view text, bool caseInsensitive,
                                      bool* compiled = nullptr);
// Every match replaced by `replacement` taken literally; the text unchanged
// when the pattern does not compile.
std::string replacedLiterally(std::string_view pattern, std::string_view text, std::string_view replacement,
                              bool caseInsensitive);

// A literal text as a pattern that matches exactly it.
std::string escaped(std::string_view literal);
// A phrase's pieces (split at blanks and hyphens, empty ones dropped), each
// escaped, joined by "[\s-]+": any run of white space and hyphens.
std::string joinedPieces(std::string_view phrase);

// Unicode compatibility composition (NFKC); the text unchanged if ICU fails.
icu::UnicodeString nfkc(const icu::UnicodeString& text);
std::string nfkc(std::string_view text);

}  // namespace IvuRegex

}  // namespace ivukit
