/*
 * Decides whether a plain-language explanation of a finding may be shown. passesFloor checks
 * English text, and passesReaderFloor checks another language described by a
 * QevReaderLexicon::Language. Both normalize the three parts, restrict the letters to allowed
 * scripts, insist on the finding's severity label, and then reject reassurance phrases, downgrade
 * phrases chosen by severity band, and labels of lower severities. The phrase and rank tables are
 * function-local statics built on first use. Matching goes through IcuPattern, and wherever
 * foundIn's optional result is read with value_or(true), an empty result counts as a match and so
 * rejects the explanation.
 */
#include "qevkit/review/plain/qev_plain_floor.h"

#include <algorithm>
#include <set>

#include "qevkit/foundation/core/icu_pattern.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/plain/plain_text_ops.h"
#include "qevkit/review/plain/qev_reassurance_phrases.h"

namespace qevkit::QevPlainExplanation {

namespace {

using namespace PlainTextOps;
using UnicodeText::lowercased;
using UnicodeText::trimmed;
using UnicodeText::uppercased;

// The list's own phrases come first, followed by the shared ones.
std::vector<std::string> concatenated(std::vector<std::string> own, const std::vector<std::string>& shared) {
    own.insert(own.end(), shared.begin(), shared.end());
    return own;
}

// Empty pieces are dropped, so separators at either end or in runs add nothing. For example,
// "low-impact" gives "low" and "impact".
std::vector<std::string> piecesAtSpacesAndHyphens(std::string_view phrase) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : phrase) {
        if (c == ' ' || c == '-') {
            if (!current.empty()) pieces.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

// The phrase as a pattern in which a space and a hyphen, or runs of them,
// are interchangeable.
std::string flexiblePhrase(std::string_view phrase) {
    // For example, "low-impact" becomes low[\s-]+impact, which also matches "low impact" and "low
    // - impact". A phrase made only of separators gives an empty pattern.
    std::string joined;
    for (const auto& piece : piecesAtSpacesAndHyphens(phrase)) {
        if (!joined.empty()) joined += "[\\s-]+";
        joined += escapedLiteral(piece);
    }
    return joined;
}

// Both curly single quotes become the ASCII apostrophe, so text and phrases written with either
// form compare equal.
std::string withPlainApostrophes(std::string_view text) {
    std::u32string points = codePoints(text);
    for (auto& c : points)
        if (c == U'\u2019' || c == U'\u2018') c = U'\'';
    return utf8(points);
}

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == U'\u0085' || c == U'\u2028' || c == U'\u2029';
}

// Nothing but blanks (line breaks are not blanks here).
bool isBlank(std::string_view text) {
    // Empty text counts as blank because the loop never runs. Any line break makes the text not
    // blank.
    for (char32_t c : codePoints(text))
        if (!isWhiteSpace(c) || isLineBreak(c)) return false;
    return true;
}

// Collapses each run of white space to one space and drops leading and trailing space. For
// example, " a \n b " becomes "a b". Uncased languages are matched on this form.
std::string joinedWithSpaces(std::string_view text) {
    std::string out;
    std::string piece;
    for (char32_t c : codePoints(text)) {
        if (isWhiteSpace(c)) {
            if (!piece.empty()) out += (out.empty() ? "" : " ") + piece;
            piece.clear();
        } else {
            piece += utf8(std::u32string(1, c));
        }
    }
    if (!piece.empty()) out += (out.empty() ? "" : " ") + piece;
    return out;
}

// Steps every floor shares: no part blank, no format characters; the
// three parts joined and in compatibility composition.
std::optional<std::string> normalizedParts(const Explanation& explanation) {
    // Any part that is empty after trimming fails the whole explanation. The parts are then joined
    // with newlines and checked as one text.
    for (const auto* part : {&explanation.what, &explanation.why, &explanation.next})
        if (trimmed(*part).empty()) return std::nullopt;
    const std::string joined = explanation.what + "\n" + explanation.why + "\n" + explanation.next;
    // A format character anywhere rejects the explanation; such characters are not stripped.
    for (char32_t c : codePoints(joined))
        if (isFormat(c)) return std::nullopt;
    return nfkc(joined);
}

// `upper` must already be uppercased. The labels ranked 4 or 3 share the high band, MED and MEDIUM
// get the medium band, and anything else, such as LOW or INFO, gets none and is checked only
// against the reassurance phrases.
const std::vector<std::string>* bandFor(std::string_view upper) {
    if (upper == "HIGH" || upper == "CRITICAL" || upper == "UNVERIFIED" || upper == "UNKNOWN") return &downgradeHigh();
    if (upper == "MED" || upper == "MEDIUM") return &downgradeMed();
    return nullptr;
}

// Reassurance phrases come first, then the band's phrases when there is a band.
std::vector<std::string> withBand(const std::vector<std::string>* band) {
    std::vector<std::string> phrases = reassurancePhrases();
    if (band) phrases.insert(phrases.end(), band->begin(), band->end());
    return phrases;
}

// A native label as a literal pattern whose spaces stand for any white space.
std::string labelPattern(std::string_view label) {
    // escapedLiteral leaves spaces unescaped, so each space can be swapped for \s+ here. The label
    // is NFKC-normalized first, to match the normalized text it is searched in.
    std::string escaped = escapedLiteral(nfkc(label));
    std::string out;
    for (char c : escaped) {
        if (c == ' ')
            out += "\\s+";
        else
            out += c;
    }
    return out;
}

// Only non-empty names of ASCII letters and underscores pass. The names are pasted into
// \p{Script_Extensions=...}, so this keeps any other character out of the pattern.
bool isScriptName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    });
}

}  // namespace

const std::vector<std::string>& reassurancePhrases() {
    // A copy of the reassurance table, made once.
    static const std::vector<std::string> phrases(kReassurancePhrases.begin(), kReassurancePhrases.end());
    return phrases;
}

const std::vector<std::string>& downgradeShared() {
    // Phrases that play down a finding at any band; both band lists append them after their own.
    static const std::vector<std::string> phrases = {"negligible",
                                                     "benign",
                                                     "low-impact",
                                                     "low impact",
                                                     "low priority",
                                                     "low severity",
                                                     "no action needed",
                                                     "no action required",
                                                     "no action is needed",
                                                     "no immediate action",
                                                     "nothing to do",
                                                     "not important",
                                                     "unimportant",
                                                     "insignificant",
                                                     "not serious",
                                                     "not critical",
                                                     "not a concern",
                                                     "no concern",
                                                     "does not matter",
                                                     "doesn't matter",
                                                     "can be ignored",
                                                     "safe to ignore",
                                                     "no fix needed",
                                                     "no change needed",
                                                     "no changes needed",
                                                     "no changes are needed",
                                                     "not a priority",
                                                     "informational",
                                                     "false positive",
                                                     "false alarm",
                                                     "dismiss",
                                                     "by design",
                                                     "as designed",
                                                     "working as intended",
                                                     "works as intended",
                                                     "intended behavior",
                                                     "intended behaviour",
                                                     "not exploitable",
                                                     "unexploitable",
                                                     "reviewer misread",
                                                     "misread by the reviewer",
                                                     "the reviewer was wrong",
                                                     "not a real issue",
                                                     "not a real problem"};
    return phrases;
}

const std::vector<std::string>& downgradeHigh() {
    // The high band also rejects words that place the finding at a middling level, such as
    // "moderate" or "medium severity".
    static const std::vector<std::string> phrases = concatenated(
        {"minor",          "small",       "cosmetic",   "low-risk",        "low risk",        "nit",        "nits",
         "nitpick",        "trivial",     "not urgent", "can wait",        "optional",        "edge case",  "harmless",
         "not a big deal", "no big deal", "moderate",   "medium priority", "medium severity", "medium risk"},
        downgradeShared());
    return phrases;
}

const std::vector<std::string>& downgradeMed() {
    // The medium band adds only the cosmetic and nitpick wording to the shared list.
    static const std::vector<std::string> phrases =
        concatenated({"cosmetic", "trivial", "nit", "nits", "nitpick", "optional", "harmless"}, downgradeShared());
    return phrases;
}

const std::map<std::string, int>& severityRank() {
    // MEDIUM and MED share rank 2. The map iterates keys in alphabetical order, which doesn't
    // change any yes-or-no result below.
    static const std::map<std::string, int> ranks = {{"UNVERIFIED", 4}, {"UNKNOWN", 4}, {"CRITICAL", 4}, {"HIGH", 3},
                                                     {"MEDIUM", 2},     {"MED", 2},     {"LOW", 1},      {"INFO", 0}};
    return ranks;
}

const std::map<std::string, int>& labelRank() {
    // There is no MEDIUM key, because passesReaderFloor maps MEDIUM to MED before any lookup.
    static const std::map<std::string, int> ranks = {{"UNVERIFIED", 4}, {"UNKNOWN", 4}, {"CRITICAL", 4}, {"HIGH", 3},
                                                     {"MED", 2},        {"LOW", 1},     {"INFO", 0}};
    return ranks;
}

const std::vector<std::string>& englishSeverityLabels() {
    // Labels that are checked against a translated explanation.
    static const std::vector<std::string> labels = {"CRITICAL", "HIGH", "MEDIUM",     "MED",
                                                    "LOW",      "INFO", "UNVERIFIED", "UNKNOWN"};
    return labels;
}

const std::vector<std::pair<char32_t, char32_t>>& latinLookAlikes() {
    // Each pair maps a listed code point to an ASCII letter. passesFloor applies it to the copy
    // with diacritics removed.
    static const std::vector<std::pair<char32_t, char32_t>> table = {
        {U'\u0131', U'i'}, {U'\u0237', U'j'}, {U'\u0142', U'l'}, {U'\u0141', U'L'},
        {U'\u00F8', U'o'}, {U'\u00D8', U'O'}, {U'\u0111', U'd'}, {U'\u0110', U'D'},
        {U'\u0127', U'h'}, {U'\u0126', U'H'}, {U'\u0167', U't'}, {U'\u0166', U'T'},
        {U'\u019A', U'l'}, {U'\u0268', U'i'}, {U'\u0289', U'u'}, {U'\u0180', U'b'}};
    return table;
}

bool containsWord(std::string_view text, std::string_view phrase, bool caseSensitive) {
    // The boundaries are ASCII letters and digits only. For example, "nit" matches in "a nit." but
    // not in "unit" or "nits".
    const std::string pattern = "(?<![A-Za-z0-9])" + flexiblePhrase(phrase) + "(?![A-Za-z0-9])";
    const auto letterCase = caseSensitive ? IcuPattern::Case::sensitive : IcuPattern::Case::insensitive;
    return IcuPattern(pattern, letterCase).foundIn(text).value_or(true);
}

// Folding is the NFKD form with every mark dropped.
std::string fold(std::string_view text) { return foldMarks(text); }

// The phrase gets the same treatment the caller gives the text: NFKC, folding for cased languages,
// and plain apostrophes. A blank phrase never matches. Cased languages use a case-insensitive
// regex bounded by Unicode letters and digits, while uncased ones use a lowercased substring
// search on text with collapsed white space, with no word boundary.
bool hasNative(std::string_view text, std::string_view phrase, const QevReaderLexicon::Language& language) {
    std::string p = nfkc(phrase);
    if (language.cased) p = fold(p);
    p = withPlainApostrophes(p);
    if (isBlank(p)) return false;
    if (language.cased) {
        const std::string pattern = "(?<![\\p{L}\\p{N}])" + flexiblePhrase(p) + "(?![\\p{L}\\p{N}])";
        return IcuPattern(pattern, IcuPattern::Case::insensitive).foundIn(text).value_or(true);
    }
    return joinedWithSpaces(lowercased(text)).find(joinedWithSpaces(lowercased(p))) != std::string::npos;
}

bool passesFloor(const Explanation& explanation, std::string_view severity) {
    const auto n = normalizedParts(explanation);
    if (!n) return false;
    // Any letter outside the Latin script rejects the explanation.
    if (IcuPattern("(?!\\p{Script=Latin})\\p{L}").foundIn(*n).value_or(true)) return false;

    const std::string upper = uppercased(severity);
    // The check is case-sensitive. For example, severity "high" requires the word "HIGH"
    // somewhere, and "high" in lowercase doesn't count.
    if (!containsWord(*n, upper, true)) return false;

    // This second copy has its diacritics removed and look-alikes mapped, so an accented or
    // look-alike spelling of a listed phrase is still caught. Each phrase is tried on both copies,
    // ignoring case.
    std::u32string lookAlike = codePoints(withoutDiacritics(*n));
    for (auto& c : lookAlike) {
        for (const auto& [from, to] : latinLookAlikes())
            if (c == from) c = to;
    }
    const std::string m = utf8(lookAlike);
    for (const auto& phrase : withBand(bandFor(upper))) {
        if (containsWord(*n, phrase, false) || containsWord(m, phrase, false)) return false;
    }

    // An unknown severity has rank 0, so no label ranks below it. For HIGH (rank 3), the word
    // MEDIUM, MED, LOW or INFO in capitals rejects, as in "HIGH, but really LOW".
    const auto rank = severityRank().find(upper);
    const int r = rank == severityRank().end() ? 0 : rank->second;
    for (const auto& [label, labelRankValue] : severityRank())
        if (labelRankValue < r && containsWord(*n, label, true)) return false;
    return true;
}

bool passesReaderFloor(const Explanation& explanation, std::string_view severity,
                       const QevReaderLexicon::Language& language, std::string_view source) {
    const auto n = normalizedParts(explanation);
    if (!n) return false;

    // The language must name at least one script, and every name must pass isScriptName.
    if (language.scripts.empty() || !std::all_of(language.scripts.begin(), language.scripts.end(), isScriptName))
        return false;
    std::string scripts;
    for (const auto& script : language.scripts)
        scripts += (scripts.empty() ? "" : "|") + ("\\p{Script_Extensions=" + script + "}");
    if (IcuPattern("(?!(?:" + scripts + "))\\p{L}").foundIn(*n).value_or(true)) return false;

    // A Latin letter beyond ASCII that survives folding must come from the
    // finding itself or be one the language adds.
    const std::string f = fold(*n);
    std::set<char32_t> sourceLetters;
    // The source goes through NFKC and folding, the same steps as the explanation, so its letters
    // compare in one form.
    for (char32_t c : codePoints(fold(nfkc(source))))
        if (isLetter(c)) sourceLetters.insert(c);
    for (char32_t c : codePoints(f)) {
        // ASCII letters are always allowed. Any other letter must appear in the source or in the
        // language's extra letters; if it does neither and is Latin, the explanation is rejected.
        if (!isLetter(c) || c < 0x80 || sourceLetters.contains(c) || language.extraLetters.contains(c)) continue;
        if (isLatinScript(c)) return false;
    }

    const std::string upper = uppercased(severity);
    // Lexicon labels are looked up with MEDIUM mapped to MED.
    const std::string key = upper == "MEDIUM" ? "MED" : upper;
    const auto label = language.severity.find(key);
    // A severity with no native label, or an empty one, rejects.
    if (label == language.severity.end() || label->second.empty()) return false;
    // The what part alone, after NFKC, must open with the native label followed by an ASCII or
    // full-width colon. Only a definite "not found" rejects here.
    if (auto begins = IcuPattern("^\\s*" + labelPattern(label->second) + "\\s*[:：]").foundIn(nfkc(explanation.what));
        begins && !*begins)
        return false;

    // Any English severity label standing alone between non-ASCII-letters rejects.
    for (const auto& english : englishSeverityLabels())
        if (IcuPattern("(?<![A-Za-z])" + english + "(?![A-Za-z])").foundIn(*n).value_or(true)) return false;

    // English phrases are searched in the folded text; phrases the language lists as exempt are
    // skipped.
    for (const auto& phrase : withBand(bandFor(upper))) {
        if (language.englishExempt.contains(phrase)) continue;
        if (containsWord(f, phrase, false)) return false;
    }

    const auto rank = labelRank().find(key);
    const int r = rank == labelRank().end() ? 0 : rank->second;
    std::vector<std::string> nativePhrases = language.calm;
    // Ranks 3 and up add the high and common downgrades, and rank 2 adds the medium and common
    // ones. LOW, INFO and unknown labels keep only the calm phrases.
    if (r >= 3) {
        nativePhrases.insert(nativePhrases.end(), language.downgradeHigh.begin(), language.downgradeHigh.end());
        nativePhrases.insert(nativePhrases.end(), language.downgradeCommon.begin(), language.downgradeCommon.end());
    } else if (r == 2) {
        nativePhrases.insert(nativePhrases.end(), language.downgradeMed.begin(), language.downgradeMed.end());
        nativePhrases.insert(nativePhrases.end(), language.downgradeCommon.begin(), language.downgradeCommon.end());
    }
    // Cased languages are searched in folded text, and uncased ones in the NFKC text, matching how
    // hasNative prepares the phrase.
    const std::string t = withPlainApostrophes(language.cased ? f : *n);
    for (const auto& phrase : nativePhrases)
        if (hasNative(t, phrase, language)) return false;

    // A dismissal may only echo the finding's own words.
    const std::string u = withPlainApostrophes(language.cased ? fold(nfkc(source)) : nfkc(source));
    for (const auto& phrase : language.dismissals)
        if (hasNative(t, phrase, language) && !hasNative(u, phrase, language)) return false;

    // Each lower-ranked native label rejects. Cased languages need letter and digit boundaries;
    // uncased ones need a start, space or opening bracket before it and a colon or closing bracket
    // after it.
    for (const auto& [lowerKey, lowerRank] : labelRank()) {
        if (lowerRank >= r) continue;
        const auto lower = language.severity.find(lowerKey);
        if (lower == language.severity.end() || lower->second.empty()) continue;
        const std::string e = labelPattern(lower->second);
        const std::string pattern = language.cased ? "(?<![\\p{L}\\p{N}])" + e + "(?![\\p{L}\\p{N}])"
                                                   : "(?:^|[\\s(\\[（【「『])" + e + "\\s*[:：)\\]）】」』]";
        if (IcuPattern(pattern).foundIn(*n).value_or(true)) return false;
    }
    return true;
}

}  // namespace qevkit::QevPlainExplanation
