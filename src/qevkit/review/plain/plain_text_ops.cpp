/*
 * Thin wrappers over ICU for the plain-language checks. They convert between UTF-8 and code
 * points, apply the Unicode normalization forms, drop characters by general category, test single
 * characters and escape text for use in a regex. Normalization returns the input unchanged
 * whenever ICU gives no normalizer or reports an error.
 */
#include "qevkit/review/plain/plain_text_ops.h"

#include <cctype>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include "qevkit/foundation/core/icu_utf8.h"

namespace qevkit::PlainTextOps {

namespace {

using IcuUtf8::unicode;

// A null normalizer or a failed normalize returns the text as it was, so callers always get a
// string back.
std::string normalized(const icu::Normalizer2* normalizer, std::string_view text) {
    if (!normalizer) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString result = normalizer->normalize(unicode(text), status);
    return U_SUCCESS(status) ? IcuUtf8::utf8(result) : std::string(text);
}

// Each call asks ICU for its shared instance; a failure reaches normalized() only as a null
// pointer.
const icu::Normalizer2* nfkcInstance() {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFKCInstance(status);
}
const icu::Normalizer2* nfkdInstance() {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFKDInstance(status);
}
const icu::Normalizer2* nfdInstance() {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFDInstance(status);
}
const icu::Normalizer2* nfcInstance() {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFCInstance(status);
}

// Keeps each code point whose general-category bit is not in the mask. U+FFFD from ill-formed
// input is not a mark, so it survives.
std::string dropping(std::string_view text, uint32_t categoryMask) {
    std::u32string kept;
    for (char32_t c : codePoints(text))
        if ((U_GET_GC_MASK(static_cast<UChar32>(c)) & categoryMask) == 0) kept.push_back(c);
    return utf8(kept);
}

}  // namespace

std::string nfkc(std::string_view text) { return normalized(nfkcInstance(), text); }

// Compatibility decomposition followed by removal of every mark, left decomposed. For example, "é"
// becomes "e" and a ligature expands to its letters.
std::string foldMarks(std::string_view text) {
    return dropping(normalized(nfkdInstance(), text), U_GC_MN_MASK | U_GC_MC_MASK | U_GC_ME_MASK);
}

// Canonical decomposition only, so compatibility characters stay as they are. Only nonspacing
// marks go, and the rest is recomposed.
std::string withoutDiacritics(std::string_view text) {
    return normalized(nfcInstance(), dropping(normalized(nfdInstance(), text), U_GC_MN_MASK));
}

std::u32string codePoints(std::string_view text) {
    std::u32string out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    // U8_NEXT always advances `i`. A sequence that isn't well formed yields a negative value,
    // which is stored as U+FFFD.
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

// U8_APPEND flags any value it cannot encode, and such code points are dropped from the output.
std::string utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        uint8_t buffer[4];
        int32_t length = 0;
        UBool error = false;
        U8_APPEND(buffer, length, 4, static_cast<UChar32>(c), error);
        if (!error) out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
    }
    return out;
}

bool isLetter(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0; }
bool isFormat(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_FORMAT_CHAR; }
bool isWhiteSpace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }
// A failed script lookup counts as not Latin.
bool isLatinScript(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_LATIN && U_SUCCESS(status);
}

// Each ASCII byte other than letters, digits, space and underscore gets a backslash; bytes of 0x80
// and above pass through, so multibyte UTF-8 stays whole. For example, "a.b" becomes "a\.b". The
// reserve covers the worst case of every byte escaped.
std::string escapedLiteral(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool asciiSymbol = u < 0x80 && !(std::isalnum(u) || c == ' ' || c == '_');
        if (asciiSymbol) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace qevkit::PlainTextOps
