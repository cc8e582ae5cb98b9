/*
 * Implements the whole-word and negation-aware phrase tests for English and the other interface
 * languages, plus thin forwards to the qevkit gate for model names and paths. claims finds each
 * occurrence of a phrase, cuts the text before it back to the start of its clause and past its
 * last joiner word, and asks whether a negator governs it. The first occurrence left unnegated
 * makes the phrase claimed. English uses the built-in negators and joiners. Other languages take
 * their negators from the caller and their joiners from a fixed table.
 */
#include "ivukit/wording/words/ivu_word_tests.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

#include "ivukit/wording/words/ivu_locale_lexicon.h"
#include "ivukit/wording/words/ivu_regex.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/providers/honesty/ivu_honesty_gate.h"

namespace ivukit::IvuHonestyGate {

namespace {

constexpr std::array<std::string_view, 8> kEnglishNegators{"not",  "never",  "cannot",  "nothing",
                                                           "none", "nobody", "neither", "nor"};
// Catches "don't", "isn't" and the like, with a straight or a curly apostrophe.
constexpr std::string_view kContractionPattern = "n['\u2019]t(?![A-Za-z0-9])";
// Any of these UTF-16 units ends a clause: ASCII and Unicode punctuation, brackets, quotes, and
// the ideographic and full-width marks.
constexpr std::u16string_view kClauseBreaks =
    u".,;:!?\u2014\u2013\u00B7()[]{}\"\u201C\u201D\u201E\u00AB\u00BB\u2026\u3002\u3001\uFF0C\uFF1B\uFF1A\uFF01\uFF1F"
    u"\uFF08\uFF09";

std::vector<std::string_view> wordsJoinersOf(std::optional<AppLocale> locale) {
    // English, or no locale, has nine joiners. Locales not listed get none, so their clauses are
    // never cut at a joiner.
    if (!locale || *locale == AppLocale::en)
        return {"and", "but", "that", "because", "while", "whereas", "although", "though", "so"};
    switch (*locale) {
        case AppLocale::fr: return {"et", "mais", "que", "qu", "car", "donc", "parce"};
        case AppLocale::es: return {"y", "pero", "que", "porque"};
        case AppLocale::pt: return {"e", "mas", "que", "porque"};
        case AppLocale::it: return {"e", "ma", "che", "perch\u00E9"};
        case AppLocale::de: return {"und", "aber", "dass", "weil"};
        case AppLocale::nl: return {"en", "maar", "dat", "omdat"};
        case AppLocale::sv: return {"och", "men", "att", "eftersom"};
        case AppLocale::da: return {"og", "men", "at", "fordi"};
        case AppLocale::cs: return {"a", "ale", "\u017Ee", "proto\u017Ee"};
        default: return {};
    }
}

// In these languages a second negator reinforces the first instead of cancelling it, as in "no ...
// nada", so any one negator negates.
bool wordsNegativeConcord(std::optional<AppLocale> locale) {
    return locale && (*locale == AppLocale::fr || *locale == AppLocale::es || *locale == AppLocale::pt ||
                      *locale == AppLocale::it || *locale == AppLocale::cs);
}

bool wordsLetterOrDigit(UChar32 c) { return u_isalnum(c) != 0; }

// Where the window of a clause's last three words begins.
int32_t wordsWindowStart(const icu::UnicodeString& clause) {
    int32_t i = clause.length();
    int words = 0;
    while (i > 0) {
        // Skip what is not a letter or digit, then one word.
        while (i > 0 && !wordsLetterOrDigit(clause.char32At(i - 1))) i = clause.moveIndex32(i, -1);
        if (i == 0) break;
        const int32_t wordEnd = i;
        ++words;
        if (words == 4) return wordEnd;
        while (i > 0 && wordsLetterOrDigit(clause.char32At(i - 1))) i = clause.moveIndex32(i, -1);
    }
    return 0;
}

int wordsCount(const std::vector<std::string>& patterns, const icu::UnicodeString& text) {
    int count = 0;
    for (const std::string& p : patterns)
        if (auto matches = IvuRegex::all(p, text, true)) count += static_cast<int>(matches->size());
    return count;
}

}  // namespace

std::string wordPattern(std::string_view phrase) {
    // The guards are ASCII only, so a letter such as "é" next to the phrase does not block a
    // match.
    return "(?<![A-Za-z0-9])" + IvuRegex::joinedPieces(phrase) + "(?![A-Za-z0-9])";
}

bool containsWord(std::string_view text, std::string_view phrase, bool caseSensitive) {
    // A pattern that does not compile counts as present.
    return IvuRegex::found(wordPattern(phrase), text, !caseSensitive).value_or(true);
}

bool claims(std::string_view text, std::string_view phrase, std::optional<AppLocale> locale,
            std::span<const std::string> negators) {
    // English goes through the no-locale path and takes the built-in English lists.
    if (locale == AppLocale::en) locale.reset();
    std::optional<std::string> matcher =
        locale ? IvuLocaleLexicon::pattern(phrase, *locale) : std::optional(wordPattern(phrase));
    // An entry without a pattern, or a pattern that does not compile, counts as claimed.
    if (!matcher) return true;
    const icu::UnicodeString input = qevkit::IcuUtf8::unicode(text);
    const auto occurrences = IvuRegex::all(*matcher, input, true);
    if (!occurrences) return true;

    std::vector<std::string> negatorPatterns;
    if (!locale) {
        for (std::string_view n : kEnglishNegators) negatorPatterns.push_back(wordPattern(n));
        negatorPatterns.emplace_back(kContractionPattern);
    } else {
        for (const std::string& n : negators)
            if (auto p = IvuLocaleLexicon::pattern(n, *locale)) negatorPatterns.push_back(*p);
    }
    std::vector<std::string> joinerPatterns;
    for (std::string_view j : wordsJoinersOf(locale)) {
        if (!locale) {
            joinerPatterns.push_back(wordPattern(j));
        } else if (auto p = IvuLocaleLexicon::pattern(j, *locale)) {
            joinerPatterns.push_back(*p);
        }
    }
    const bool concord = wordsNegativeConcord(locale);
    auto negates = [&](const icu::UnicodeString& part) {
        const int count = wordsCount(negatorPatterns, part);
        // Without concord an odd count negates: "not never tested" holds two negators and so does
        // not negate.
        return concord ? count > 0 : count % 2 == 1;
    };

    for (const IvuRegex::Match& occurrence : *occurrences) {
        int32_t clauseStart = 0;
        // Scans back to the nearest clause break. The clause runs from just after that break to
        // the start of the occurrence and leaves out the phrase itself.
        for (int32_t i = occurrence.start; i > 0; --i) {
            if (kClauseBreaks.find(input.charAt(i - 1)) != std::u16string_view::npos) {
                clauseStart = i;
                break;
            }
        }
        icu::UnicodeString clause(input, clauseStart, occurrence.start - clauseStart);
        int32_t joinerEnd = -1;
        for (const std::string& p : joinerPatterns)
            if (auto matches = IvuRegex::all(p, clause, true))
                for (const IvuRegex::Match& m : *matches) joinerEnd = std::max(joinerEnd, m.end);
        // Only the text after the last joiner counts, so in "it is not broken and safe" the "not"
        // is cut away before "safe".
        if (joinerEnd >= 0) clause = icu::UnicodeString(clause, joinerEnd);
        const icu::UnicodeString window(clause, wordsWindowStart(clause));
        // An occurrence is skipped if its last three words negate it or if the whole remaining
        // clause does. "we did not think it was really safe" has a clean window but a negated
        // clause, so that occurrence does not count.
        if (negates(window)) continue;
        if (!negates(clause)) return true;
    }
    // Reached only when every occurrence was negated.
    return false;
}

bool containsModelName(std::string_view text, std::string_view name, std::optional<AppLocale> locale) {
    std::optional<std::string_view> code;
    // The locale is passed on as its raw code; without a locale, none is passed.
    if (locale) code = qevkit::rawValue(*locale);
    return qevkit::IvuHonestyGate::containsModelName(text, name, code);
}

std::span<const std::string_view> modelNames() { return qevkit::IvuHonestyGate::modelNames(); }

const std::map<AppLocale, std::set<std::string>>& vendorCommonWords() {
    // Only Spanish and Italian have an entry, the single word "llama". Other locales are absent
    // from the map; they do not map to an empty set.
    static const std::map<AppLocale, std::set<std::string>> words{{AppLocale::es, {"llama"}},
                                                                  {AppLocale::it, {"llama"}}};
    return words;
}

std::optional<std::string> pathOrAddress(std::string_view text) { return qevkit::IvuHonestyGate::pathOrAddress(text); }

}  // namespace ivukit::IvuHonestyGate
