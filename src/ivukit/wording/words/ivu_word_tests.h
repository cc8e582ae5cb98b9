#pragma once
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/l10n/app_locale.h"

namespace ivukit {

using qevkit::AppLocale;

// The four text tests every honesty check of the assistant is built from:
// whole words, claims that ignore negated occurrences, names of AI models
// and providers, and paths and addresses. Each irregular case resolves on
// the side of finding: a pattern that does not compile counts as a match.
namespace IvuHonestyGate {

// The phrase as a whole word: its pieces (split at blanks and hyphens)
// joined by any run of white space and hyphens, bounded by ASCII letters
// and digits only.
std::string wordPattern(std::string_view phrase);
bool containsWord(std::string_view text, std::string_view phrase, bool caseSensitive = false);

// Whether the text asserts the phrase somewhere without negating it. No
// locale (or English) uses the English negators and "n't"; another locale
// the negators passed, matched with that language's word pattern.
bool claims(std::string_view text, std::string_view phrase, std::optional<AppLocale> locale,
            std::span<const std::string> negators = {});

// A model or provider name, a version glued on counting as part of it. In a
// language where the name is an ordinary word ("llama" in Spanish and
// Italian) only a capitalised, versioned or numbered use counts.
bool containsModelName(std::string_view text, std::string_view name, std::optional<AppLocale> locale);
// The model and provider names no line may carry, lower case, in order.
std::span<const std::string_view> modelNames();
// Model names that are ordinary words in a language.
const std::map<AppLocale, std::set<std::string>>& vendorCommonWords();

// The first word that is a file path, a web address or an e-mail address,
// trimmed of its surrounding punctuation; none when there is none.
std::optional<std::string> pathOrAddress(std::string_view text);

}  // namespace IvuHonestyGate

}  // namespace ivukit
