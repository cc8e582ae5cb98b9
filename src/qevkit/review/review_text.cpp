/*
 * UTF-8 text helpers built on ICU: trimming by Unicode White_Space, case mapping in the root
 * locale, and code point counting. The private `next` decodes one code point at a time with ICU's
 * UTF-8 macro, and both `trimmed` and `characterCount` walk the text with it. Case mapping goes
 * straight through ICU only when a byte at or above 0x80 is present.
 */
#include "qevkit/review/review_text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace qevkit::ReviewText {

namespace {

// Any byte at or above 0x80 is part of a multi-byte UTF-8 sequence, so text without one is plain
// ASCII and byte-wise case mapping gives the same result ICU would.
bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// The code point at `i` and the index after it; invalid bytes read as U+FFFD.
UChar32 next(std::string_view text, std::size_t& i) {
    // The ICU macro works on int32_t indices and lengths, so the caller's index is converted in
    // and written back after the macro advances it.
    int32_t index = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT_OR_FFFD(reinterpret_cast<const uint8_t*>(text.data()), index, static_cast<int32_t>(text.size()), c);
    i = static_cast<std::size_t>(index);
    return c;
}

bool isSpace(UChar32 c) { return u_isUWhiteSpace(c) != 0; }

}  // namespace

std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0;
    // Each step decodes into a scratch index, so a non-space code point stops the loop without
    // being consumed.
    while (begin < text.size()) {
        std::size_t after = begin;
        if (!isSpace(next(text, after))) break;
        begin = after;
    }
    // `end` tracks the index just after the last non-space code point; for "  ab \n" begin is 2
    // and end is 4, giving "ab". All-white-space text leaves begin at size and end equal to it, so
    // the view is empty.
    std::size_t end = begin;
    std::size_t i = begin;
    while (i < text.size()) {
        UChar32 c = next(text, i);
        if (!isSpace(c)) end = i;
    }
    return text.substr(begin, end - begin);
}

std::string upperCased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    // Non-ASCII text is mapped through UTF-16 with full case mapping, so the byte length can
    // change, as "ß" upper-cases to "SS".
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string lowerCased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

// Counts code points, not bytes: "é" in UTF-8 is two bytes but counts as one.
std::size_t characterCount(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        next(text, i);
        ++n;
    }
    return n;
}

// Empty or white-space-only text trims to empty and gives false.
bool hasNonWhitespace(std::string_view text) { return !trimmed(text).empty(); }

}  // namespace qevkit::ReviewText
