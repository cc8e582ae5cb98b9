#include "qevkit/directives/record/directive_text.h"

#include <unicode/brkiter.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::DirectiveText {

namespace {

bool dropped(UChar32 c) {
    return (c <= 0x08) || (c >= 0x0B && c <= 0x1F) || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

void appendUtf8(std::string& out, UChar32 c) {
    char buffer[4];
    std::int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, 4, c, error);
    if (!error) out.append(buffer, static_cast<std::size_t>(length));
}

// The byte offsets at which each grapheme cluster starts, and the end.
std::vector<std::size_t> clusterBounds(std::string_view text) {
    std::vector<std::size_t> bounds;
    if (UnicodeText::isAscii(text)) {
        // After sanitising no carriage return is left, so each byte is one cluster.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!(i > 0 && text[i - 1] == '\r' && text[i] == '\n')) bounds.push_back(i);
        bounds.push_back(text.size());
        return bounds;
    }
    // Decode once, noting the byte offset of every UTF-16 unit, so break
    // positions map straight back to the UTF-8 text.
    icu::UnicodeString unicode;
    std::vector<std::size_t> byteAt;
    byteAt.reserve(text.size() + 1);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) c = 0xFFFD;
        unicode.append(c);
        for (int unit = 0; unit < U16_LENGTH(c); ++unit) byteAt.push_back(static_cast<std::size_t>(start));
    }
    byteAt.push_back(text.size());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        for (std::int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1))
            bounds.push_back(byteAt[static_cast<std::size_t>(i)]);
        bounds.push_back(text.size());
        return bounds;
    }
    it->setText(unicode);
    for (std::int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next())
        bounds.push_back(byteAt[static_cast<std::size_t>(b)]);
    return bounds;
}

}  // namespace

std::string sanitize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) c = 0xFFFD;
        if (c == '\r') {
            out.push_back('\n');
            if (i < length && bytes[i] == '\n') ++i;
            continue;
        }
        if (c == '\t' || c == '\n') {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (dropped(c)) continue;
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else
            appendUtf8(out, c);
    }
    return out;
}

std::size_t characterCount(std::string_view text) { return clusterBounds(text).size() - 1; }

std::string prefix(std::string_view text, std::size_t count) {
    const std::vector<std::size_t> bounds = clusterBounds(text);
    return std::string(text.substr(0, bounds[std::min(count, bounds.size() - 1)]));
}

std::string capped(std::string_view text, std::size_t limit) {
    const std::string clean = sanitize(text);
    const std::string_view trimmed = UnicodeText::trimmed(clean);
    const std::vector<std::size_t> bounds = clusterBounds(trimmed);
    if (bounds.size() - 1 <= limit) return std::string(trimmed);
    std::string out(trimmed.substr(0, bounds[limit]));
    out += "… [cut at ";
    out += std::to_string(limit);
    out += " characters]";
    return out;
}

std::string oneLine(std::string_view text, std::size_t limit) {
    std::string clean = sanitize(text);
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    std::replace(clean.begin(), clean.end(), '\t', ' ');
    return capped(clean, limit);
}

std::string fenced(std::string_view text, std::string_view info) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : text) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
    std::string out;
    out.reserve(text.size() + 2 * fence.size() + info.size() + 2);
    out += fence;
    out += info;
    out += '\n';
    out += text;
    out += '\n';
    out += fence;
    return out;
}

}  // namespace qevkit::DirectiveText
