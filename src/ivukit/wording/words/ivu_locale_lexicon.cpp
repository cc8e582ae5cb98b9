/*
 * Builds whole-word patterns from lexicon entries according to a language's spacing and tests text
 * against them. pattern turns an entry into an ICU regex, and contains runs that regex through the
 * shared regex helpers. says sends entries listed in calmUnlessNegated to the negation-aware
 * claims test instead, using this lexicon's negators.
 */
#include "ivukit/wording/words/ivu_locale_lexicon.h"

#include <algorithm>

#include "ivukit/wording/words/ivu_regex.h"
#include "ivukit/wording/words/ivu_word_tests.h"

namespace ivukit {

namespace {

bool lexiconAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

const std::map<AppLocale, IvuLocaleLexicon>& IvuLocaleLexicon::byLocale() {
    static const std::map<AppLocale, IvuLocaleLexicon> lexicons{
#include "ivukit/wording/words/ivu_locale_lexicons.inc"
    };
    return lexicons;
}

bool IvuLocaleLexicon::unspaced(AppLocale locale) {
    return locale == AppLocale::ja || locale == AppLocale::ko || locale == AppLocale::zhHans;
}

std::optional<std::string> IvuLocaleLexicon::pattern(std::string_view entry, AppLocale locale) {
    std::string_view body = entry;
    bool stem = false;
    // A lone "*" is not read as a stem, so it reaches joinedPieces as it stands.
    if (body.size() > 1 && body.back() == '*') {
        body.remove_suffix(1);
        stem = true;
    }
    const std::string joined = IvuRegex::joinedPieces(body);
    if (joined.empty()) return std::nullopt;
    // Unspaced scripts have no gaps between words, so guards are added only at ends that are ASCII
    // letters or digits. "ABC" gets both guards and a kana entry gets none. The checks look at the
    // original entry, so a stem's trailing "*" never adds a closing guard.
    if (unspaced(locale)) {
        std::string out;
        if (!entry.empty() && lexiconAsciiAlnum(entry.front())) out += "(?<![A-Za-z0-9])";
        out += joined;
        if (!stem && !entry.empty() && lexiconAsciiAlnum(entry.back())) out += "(?![A-Za-z0-9])";
        return out;
    }
    // Any Unicode letter or digit counts as part of a word here. A stem drops the closing guard,
    // so "review*" also matches "reviewed".
    std::string out = "(?<![\\p{L}\\p{N}])" + joined;
    if (!stem) out += "(?![\\p{L}\\p{N}])";
    return out;
}

bool IvuLocaleLexicon::contains(std::string_view text, std::string_view entry, AppLocale locale) {
    const std::optional<std::string> p = pattern(entry, locale);
    if (!p) return false;
    // A pattern that does not compile yields none, which is taken as a match.
    return IvuRegex::found(*p, text, true).value_or(true);
}

bool IvuLocaleLexicon::says(std::string_view text, std::string_view entry, AppLocale locale) const {
    if (std::find(calmUnlessNegated.begin(), calmUnlessNegated.end(), entry) != calmUnlessNegated.end())
        return IvuHonestyGate::claims(text, entry, locale, negators);
    return contains(text, entry, locale);
}

}  // namespace ivukit
