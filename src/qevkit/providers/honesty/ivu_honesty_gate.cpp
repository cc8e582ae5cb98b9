/*
 * Tests user-facing text for AI model names and for words shaped like paths or addresses.
 * containsModelName turns a name into a whole-word, case-insensitive ICU pattern through
 * joinedPieces. For a name that is an ordinary word in the given locale, it walks the matches one
 * by one, looking for a capitalised or numbered use. pathOrAddress NFKC-normalises the text,
 * splits it at Unicode white space and passes each token to honestyQualifiedToken. That function
 * trims edge punctuation and applies the e-mail, web address, path, hidden-file and file-name
 * tests in order.
 */
#include "qevkit/providers/honesty/ivu_honesty_gate.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <vector>

#include "qevkit/foundation/core/icu_pattern.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::IvuHonestyGate {

namespace {

// Kept in lower case; modelNames hands out this array in this order. Multi-word entries such as
// "language model" match with any run of white space or hyphens between their words.
constexpr std::array<std::string_view, 22> kModelNames{
    "gemma",  "gemma4",    "qwen",   "llama",          "ollama",   "openai",     "gpt",    "chatgpt",
    "claude", "anthropic", "gemini", "mistral",        "deepseek", "openrouter", "kokoro", "fable",
    "opus",   "sonnet",    "haiku",  "language model", "llm",      "ai model"};

// Model names that are ordinary words in a language.
bool honestyIsCommonWordIn(std::string_view locale, std::string_view lowerName) {
    // Only Spanish and Italian, and only "llama"; the caller passes the name already lowercased.
    return (locale == "es" || locale == "it") && lowerName == "llama";
}

// Puts a backslash before each pattern-special character and before '/', '-', '#', '&' and '~', so
// a piece like "3.1" becomes "3\.1". Letters and digits pass through unchanged.
std::string honestyEscapedLiteral(std::string_view piece) {
    std::string out;
    for (char c : piece) {
        if (std::string_view("\\^$.|?*+()[]{}/-#&~").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// The name's words joined by runs of white space and hyphens.
std::string honestyJoinedPieces(std::string_view phrase) {
    std::string joined;
    std::string piece;
    // Appends the current piece, escaped, with a separator only between pieces. Empty pieces from
    // leading, trailing or doubled blanks and hyphens are dropped, so "ai  model" and "ai-model"
    // both give "ai[\s-]+model".
    auto flush = [&] {
        if (piece.empty()) return;
        if (!joined.empty()) joined += "[\\s-]+";
        joined += honestyEscapedLiteral(piece);
        piece.clear();
    };
    for (char c : phrase) {
        if (c == ' ' || c == '-')
            flush();
        else
            piece += c;
    }
    flush();
    return joined;
}

// Punctuation trimmed from both ends of a token, including CJK and typographic quotes and
// brackets; this set also strips the full stop.
constexpr std::u16string_view kEdgeWithStop =
    u" '`()[]{}<>,;:!?."
    u"\"\u201E\u201C\u201D\u00AB\u00BB\u201A\u2018\u2019\u3002\u3001\u300C\u300D\u300E\u300F\uFF08\uFF09\uFF01\uFF1F";
// The same set without '.', so the leading dot of a hidden name such as ".ssh" survives the trim.
constexpr std::u16string_view kEdgeWithoutStop =
    u" '`()[]{}<>,;:!?"
    u"\"\u201E\u201C\u201D\u00AB\u00BB\u201A\u2018\u2019\u3002\u3001\u300C\u300D\u300E\u300F\uFF08\uFF09\uFF01\uFF1F";

// Compares UTF-16 code units, so only edge characters in the Basic Multilingual Plane are trimmed.
// For example, "(~/notes.md)," becomes "~/notes.md", and a token made only of edge characters
// becomes empty.
icu::UnicodeString honestyTrimEdges(const icu::UnicodeString& token, std::u16string_view edges) {
    int32_t start = 0;
    int32_t end = token.length();
    auto isEdge = [&](char16_t c) { return edges.find(c) != std::u16string_view::npos; };
    while (start < end && isEdge(token.charAt(start))) ++start;
    while (end > start && isEdge(token.charAt(end - 1))) --end;
    return icu::UnicodeString(token, start, end - start);
}

// With keepEmpty, "a//b" gives "a", "", "b" and "/x" gives "", "x"; without it the empty parts are
// dropped. A text with no slash yields itself as the only part.
std::vector<icu::UnicodeString> honestySplitAtSlash(const icu::UnicodeString& text, bool keepEmpty) {
    std::vector<icu::UnicodeString> parts;
    int32_t from = 0;
    while (true) {
        const int32_t slash = text.indexOf(u'/', from);
        const int32_t end = slash < 0 ? text.length() : slash;
        icu::UnicodeString part(text, from, end - from);
        if (keepEmpty || !part.isEmpty()) parts.push_back(part);
        if (slash < 0) break;
        from = slash + 1;
    }
    return parts;
}

// Steps by code point, so digits outside the Basic Multilingual Plane are classified whole. An
// empty part counts as all numbers, so "1//2" still reads as numbers.
bool honestyAllNumberCharacters(const icu::UnicodeString& part) {
    for (int32_t i = 0; i < part.length();) {
        const UChar32 c = part.char32At(i);
        if (u_charType(c) != U_DECIMAL_DIGIT_NUMBER && u_charType(c) != U_LETTER_NUMBER &&
            u_charType(c) != U_OTHER_NUMBER)
            return false;
        i += U16_LENGTH(c);
    }
    return true;
}

// A search that fails at run time counts as no match here.
bool honestyMatches(const IcuPattern& pattern, const icu::UnicodeString& text) {
    return pattern.foundIn(IcuUtf8::utf8(text)).value_or(false);
}

std::optional<std::string> honestyQualifiedToken(const icu::UnicodeString& token) {
    static const IcuPattern emailShape("[^@\\s]+@[^@\\s]+\\.[A-Za-z]{2,}");
    static const IcuPattern hiddenPart("^\\.[\\p{L}\\p{N}_]");
    static const IcuPattern fileName("^[\\p{L}\\p{N}_-]+\\.[A-Za-z][A-Za-z0-9]{0,7}$");

    // The full trim first: e-mail shape, "://", a backslash, or a leading "/", "~", "./" or "../"
    // each qualify the token at once.
    const icu::UnicodeString first = honestyTrimEdges(token, kEdgeWithStop);
    // A token left with one character, such as a lone "/" or "~", is never reported.
    if (first.countChar32() <= 1) return std::nullopt;
    if (honestyMatches(emailShape, first) || first.indexOf(u"://") >= 0 || first.indexOf(u'\\') >= 0 ||
        first.startsWith(u"/") || first.startsWith(u"~") || first.startsWith(u"./") || first.startsWith(u"../"))
        return IcuUtf8::utf8(first);

    // The trim that keeps dots finds hidden segments such as ".config" anywhere between slashes.
    const icu::UnicodeString second = honestyTrimEdges(token, kEdgeWithoutStop);
    if (second.indexOf(u'/') >= 0) {
        for (const icu::UnicodeString& part : honestySplitAtSlash(second, false))
            if (honestyMatches(hiddenPart, part)) return IcuUtf8::utf8(second);
    }
    // Slash-separated numbers such as "1/2" or "3/4/5" are not paths. Otherwise three or more
    // parts qualify, as do two parts whose last looks like a file name ("docs/readme.md");
    // "and/or" qualifies under neither rule.
    if (first.indexOf(u'/') >= 0) {
        const std::vector<icu::UnicodeString> parts = honestySplitAtSlash(first, true);
        bool allNumbers = true;
        for (const icu::UnicodeString& part : parts) allNumbers = allNumbers && honestyAllNumberCharacters(part);
        if (allNumbers) return std::nullopt;
        if (parts.size() > 2 || honestyMatches(fileName, parts.back())) return IcuUtf8::utf8(first);
    }
    return std::nullopt;
}

}  // namespace

std::span<const std::string_view> modelNames() { return kModelNames; }

std::string joinedPieces(std::string_view phrase) { return honestyJoinedPieces(phrase); }

bool containsModelName(std::string_view text, std::string_view name, std::optional<std::string_view> locale) {
    const std::string pieces = joinedPieces(name);
    // The group takes the name plus any version glued on (a digit, then letters, digits or dots),
    // so "GPT4o" and "llama3.1" match while "gptx" and "ollamas" do not. The lookarounds stop a
    // match inside a longer ASCII word.
    const std::string pattern = "(?<![A-Za-z0-9])(" + pieces + "(?:[0-9][A-Za-z0-9.]*)?)(?![A-Za-z0-9])";
    const IcuPattern compiled(pattern, IcuPattern::Case::insensitive);
    // A name whose pattern does not compile, or a search that errors, is reported as found, so the
    // text is refused rather than passed.
    if (!compiled.valid()) return true;
    const std::string lowerName = UnicodeText::lowercased(name);
    if (!locale || !honestyIsCommonWordIn(*locale, lowerName)) return compiled.foundIn(text).value_or(true);

    // An ordinary word there: only a capitalised, versioned or numbered use
    // names the model.
    std::string_view rest = text;
    while (true) {
        // Each round takes the first match in what remains. A match that differs from the
        // lowercased name (a capital or a version suffix), or that is followed by a number as in
        // "Llama 3", names the model. A plain "llama" moves the search past it, and running out of
        // matches means no model was named.
        const std::optional<std::string> matched = compiled.firstGroup(rest, 1);
        if (!matched) return false;
        const std::size_t at = rest.find(*matched);
        // Returns found when the matched text cannot be located again.
        if (at == std::string_view::npos) return true;
        const std::string_view after = rest.substr(at + matched->size());
        static const IcuPattern numberAfter("^\\s*[0-9]");
        if (*matched != lowerName || numberAfter.foundIn(after).value_or(false)) return true;
        rest = after;
    }
}

std::optional<std::string> pathOrAddress(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // NFKC folds compatibility forms, so full-width letters and slashes are tested as their plain
    // forms. If the normaliser is unavailable or fails, the text is scanned as given.
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    icu::UnicodeString normalised = IcuUtf8::unicode(text);
    if (U_SUCCESS(status) && nfkc) {
        icu::UnicodeString composed = nfkc->normalize(normalised, status);
        if (U_SUCCESS(status)) normalised = composed;
    }
    int32_t i = 0;
    const int32_t length = normalised.length();
    // Returns the first qualifying token. The check for an empty token ends the scan once only
    // trailing white space remains.
    while (i < length) {
        while (i < length && u_isUWhiteSpace(normalised.char32At(i))) i += U16_LENGTH(normalised.char32At(i));
        const int32_t start = i;
        while (i < length && !u_isUWhiteSpace(normalised.char32At(i))) i += U16_LENGTH(normalised.char32At(i));
        if (i == start) break;
        if (auto found = honestyQualifiedToken(icu::UnicodeString(normalised, start, i - start))) return found;
    }
    return std::nullopt;
}

}  // namespace qevkit::IvuHonestyGate
