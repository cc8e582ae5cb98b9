/*
 * Text helpers for UTF-8 built on ICU: trimming, classification, counting, case mapping and NFC
 * comparison. The scans decode with ICU's U8_NEXT and U8_PREV macros, which give a negative code
 * point for ill-formed bytes. The trimming helpers stop at such bytes instead of skipping them.
 * Case mapping and normalisation take an ASCII-only fast path; any other text goes through IcuUtf8
 * into an ICU UnicodeString and back. The trimming helpers return views into the caller's text.
 */
#include "qevkit/foundation/core/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "qevkit/foundation/core/icu_utf8.h"

namespace qevkit::UnicodeText {

namespace {

// Trims from both ends while isTrimmed holds. Text that is all trimmable gives an empty view at
// its end.
template <class Keep>
std::string_view trimmedBy(std::string_view text, Keep isTrimmed) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(s, next, length, c);
        if (c < 0 || !isTrimmed(c)) break;
        start = next;
    }
    std::int32_t end = length;
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c = 0;
        // U8_PREV steps `previous` back one code point without going below `start`, so the two
        // scans never cross.
        U8_PREV(s, start, previous, c);
        if (c < 0 || !isTrimmed(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

using IcuUtf8::unicode;
using IcuUtf8::utf8;

}  // namespace

bool isAscii(std::string_view text) {
    // ASCII means every byte is below 0x80.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view trimmed(std::string_view text) {
    // The Unicode White_Space property, which includes line breaks as well as spaces and tabs.
    return trimmedBy(text, [](UChar32 c) { return u_isUWhiteSpace(c) != 0; });
}

std::string_view trimmedBlanks(std::string_view text) {
    // Horizontal blanks only, so line breaks at either end are kept.
    return trimmedBy(text, [](UChar32 c) { return u_isblank(c) != 0; });
}

bool hasNonWhitespace(std::string_view text) { return !trimmed(text).empty(); }

bool hasControlOrFormat(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        if (c < 0) continue;  // ill-formed: read as U+FFFD, neither
        const auto type = u_charType(c);
        // Cc covers the C0 and C1 controls, tab and newline among them. Cf covers format
        // characters such as the zero-width joiner.
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return true;
    }
    return false;
}

std::size_t characterCount(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::size_t count = 0;
    // `count` rises once per decoded code point.
    for (std::int32_t i = 0; i < length; ++count) {
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);  // an ill-formed subpart counts as one
        (void)c;
    }
    return count;
}

std::string firstCodePoints(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    // Counts lead bytes and skips the continuation bytes (10xxxxxx) after each, so the cut never
    // splits a sequence: "héllo" with count 2 gives "hé", three bytes.
    for (std::size_t seen = 0; end < text.size() && seen < count; ++seen) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(text.substr(0, end));
}

std::string lowercased(std::string_view text) {
    // The fast path changes only A–Z. Other text follows ICU root-locale rules, which may change
    // its length: "ß" uppercases to "SS".
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    return utf8(unicode(text).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    return utf8(unicode(text).toUpper(icu::Locale::getRoot()));
}

std::string capitalizedFirst(std::string_view text) {
    if (text.empty()) return {};
    // The first code point's length in UTF-8.
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[0]);
    // The length comes from the lead byte. A stray continuation byte counts as one, and std::min
    // below guards a sequence cut short.
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    length = std::min(length, text.size());
    return uppercased(text.substr(0, length)) + std::string(text.substr(length));
}

std::string nfc(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    // When ICU fails, the text comes back unchanged.
    if (U_FAILURE(status) || normalizer == nullptr) return std::string(text);
    icu::UnicodeString composed = normalizer->normalize(unicode(text), status);
    if (U_FAILURE(status)) return std::string(text);
    return utf8(composed);
}

std::strong_ordering canonicalCompare(std::string_view a, std::string_view b) {
    // UTF-8 byte order is code point order.
    if (isAscii(a) && isAscii(b)) return a.compare(b) <=> 0;
    // Non-ASCII text is compared after NFC, so a precomposed "é" and "e" followed by a combining
    // acute accent compare equal.
    return nfc(a).compare(nfc(b)) <=> 0;
}

}  // namespace qevkit::UnicodeText
