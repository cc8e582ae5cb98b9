/*
 * Finds the numbers a line mentions, as digits or English number words, and reports those a
 * grounding text lacks. digitTokens and tokens turn each side into a set of text tokens, and
 * numeralGrounded checks one claim token against the ground set. A number word is grounded by the
 * same word or by its value written in digits. Before the claim side is scanned, pronoun uses of
 * "one" are blanked out. The three ungrounded functions differ only in which claim tokens they
 * look at.
 */
#include "ivukit/wording/words/ivu_numerals.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "ivukit/wording/words/ivu_locale_lexicon.h"
#include "ivukit/wording/words/ivu_regex.h"
#include "ivukit/wording/words/ivu_word_tests.h"

namespace ivukit::IvuNumerals {

namespace {

// A run of digits with optional "." or "," groups, such as "1,250.5"; a sign or an exponent is not
// part of a match.
constexpr std::string_view kNumeralDigitPattern = "\\d+(?:[.,]\\d+)*";
// Phrases where "one" acts as a pronoun, such as "no one", "every one" or "one another".
constexpr std::string_view kNumeralPronounPattern =
    "\\b(?:no|any|each|every|the|this|that|which|someone|anyone|everyone|some)\\s+one\\b|\\bone\\s+(?:of|another)\\b";

std::string numeralWithoutPronouns(std::string_view text) {
    // Each match is replaced by a blank so that the words on either side stay apart.
    return IvuRegex::replacedLiterally(kNumeralPronounPattern, text, " ", true);
}

// Reads plain notation only: digits with at most one point.
std::optional<double> numeralValue(std::string_view text) {
    // Any sign, comma, exponent or letter rejects the text. from_chars stops at a second point, as
    // in "1.2.3", and the end check then rejects it.
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool numeralGrounded(const std::set<std::string>& grounds, const std::string& token) {
    // "three" in a line is grounded either by "word:three" or by canonical(3) = "3" among the
    // ground tokens.
    if (token.starts_with("word:")) {
        const std::string word = token.substr(5);
        const auto it = words().find(word);
        return grounds.contains(token) || (it != words().end() && grounds.contains(canonical(it->second)));
    }
    return grounds.contains(token);
}

}  // namespace

const std::map<std::string, double>& words() {
    static const std::map<std::string, double> table{
        {"zero", 0},      {"one", 1},       {"two", 2},       {"three", 3},    {"four", 4},      {"five", 5},
        {"six", 6},       {"seven", 7},     {"eight", 8},     {"nine", 9},     {"ten", 10},      {"eleven", 11},
        {"twelve", 12},   {"thirteen", 13}, {"fourteen", 14}, {"fifteen", 15}, {"sixteen", 16},  {"seventeen", 17},
        {"eighteen", 18}, {"nineteen", 19}, {"twenty", 20},   {"thirty", 30},  {"forty", 40},    {"fifty", 50},
        {"sixty", 60},    {"seventy", 70},  {"eighty", 80},   {"ninety", 90},  {"hundred", 100}, {"thousand", 1000},
        {"million", 1e6}, {"billion", 1e9}, {"dozen", 12},    {"twice", 2},    {"half", 0.5}};
    return table;
}

std::string canonical(double value) {
    // Whole values print through long long. The 1e15 bound keeps them inside that type's range and
    // below the point where doubles stop holding every integer, so 12.0 gives "12".
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
        return buffer;
    }
    char buffer[64];
    // Other values, NaN and infinities among them, get to_chars' shortest round-trip form; an
    // empty token results only if that conversion fails.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::set<std::string> digitTokens(std::string_view text) {
    std::set<std::string> tokens;
    // "1,250.5" yields itself, its groups "1", "250" and "5", and the canonical "1250.5" read from
    // the text with commas dropped. A comma is never read as a decimal point, so "3,5" adds "35".
    for (const std::string& match : IvuRegex::matchedTexts(kNumeralDigitPattern, text, false)) {
        tokens.insert(match);
        std::string part;
        std::string plain;
        for (char c : match) {
            if (c == '.' || c == ',') {
                if (!part.empty()) tokens.insert(part);
                part.clear();
            } else {
                part += c;
            }
            if (c != ',') plain += c;
        }
        if (!part.empty()) tokens.insert(part);
        if (auto value = numeralValue(plain)) tokens.insert(canonical(*value));
    }
    return tokens;
}

std::set<std::string> tokens(std::string_view text, bool groundSide) {
    std::set<std::string> out = digitTokens(text);
    // Only the claim side drops pronoun "one", so "no one" in the grounds still grounds a claimed
    // "one".
    const std::string scanned = groundSide ? std::string(text) : numeralWithoutPronouns(text);
    // Each word found adds both its word token and its value's canonical text, so "dozen" and
    // "twelve" both add "12".
    for (const auto& [word, value] : words()) {
        if (IvuHonestyGate::containsWord(scanned, word)) {
            out.insert("word:" + word);
            out.insert(canonical(value));
        }
    }
    return out;
}

std::vector<std::string> ungrounded(std::string_view line, std::string_view grounds) {
    const std::set<std::string> groundTokens = tokens(grounds, true);
    std::vector<std::string> reported;
    // The std::set iterates in ascending text order without duplicates. A line saying "three" with
    // no matching grounds reports both "3" and "three".
    for (const std::string& token : tokens(line, false)) {
        if (numeralGrounded(groundTokens, token)) continue;
        reported.push_back(token.starts_with("word:") ? token.substr(5) : token);
    }
    return reported;
}

std::vector<std::string> ungroundedDigits(std::string_view line, std::string_view grounds) {
    const std::set<std::string> groundTokens = tokens(grounds, true);
    std::vector<std::string> reported;
    // Grounds are still read with number words, so a claimed "3" is grounded by "three" in the
    // grounds.
    for (const std::string& token : digitTokens(line))
        if (!groundTokens.contains(token)) reported.push_back(token);
    return reported;
}

std::vector<std::string> ungroundedSpelled(std::string_view line, std::string_view grounds, AppLocale locale) {
    const std::set<std::string> groundTokens = tokens(grounds, true);
    const std::string scanned = numeralWithoutPronouns(line);
    std::vector<std::string> reported;
    for (const auto& [word, value] : words()) {
        // Unlike tokens, each word here is found with the language's boundary rules, and only
        // words are reported, in the map's alphabetical order, never their values.
        const std::optional<std::string> pattern = IvuLocaleLexicon::pattern(word, locale);
        if (!pattern) continue;
        // A pattern that does not compile counts as found.
        if (!IvuRegex::found(*pattern, scanned, true).value_or(true)) continue;
        if (!numeralGrounded(groundTokens, "word:" + word)) reported.push_back(word);
    }
    return reported;
}

}  // namespace ivukit::IvuNumerals
