#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/l10n/app_locale.h"

namespace ivukit {

using qevkit::AppLocale;

// The numbers of a line, written in digits or English number words, and
// those a grounding text does not hold. Numbers are compared as texts
// through a set of tokens: digits as written, each group of them, the
// value's canonical form, and "word:" + a number word.
namespace IvuNumerals {

// The 35 English number words and their values; compounds are not joined
// ("twenty-one" is twenty and one).
const std::map<std::string, double>& words();

// The plain decimal integer of a whole value below 10^15, else the shortest
// decimal text that reads back as the value ("0.5").
std::string canonical(double value);

// Every token of a text. On the claim side (`groundSide` false) "one" used
// as a pronoun ("no one", "one of") is not a number.
std::set<std::string> tokens(std::string_view text, bool groundSide);
std::set<std::string> digitTokens(std::string_view text);

// The line's numbers the grounds lack, ascending: words reported bare.
std::vector<std::string> ungrounded(std::string_view line, std::string_view grounds);
// Only the line's digit tokens.
std::vector<std::string> ungroundedDigits(std::string_view line, std::string_view grounds);
// The number words found with a language's word pattern, ascending.
std::vector<std::string> ungroundedSpelled(std::string_view line, std::string_view grounds, AppLocale locale);

}  // namespace IvuNumerals

}  // namespace ivukit
