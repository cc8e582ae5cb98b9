/*
 * Implements the text checks used wherever research input is accepted. trimmedText walks the UTF-8
 * from both ends with ICU's U8_NEXT and U8_PREV, dropping separators and line breaks. token trims,
 * then refuses empty text, control or format characters, or too many user-perceived characters.
 * pathSafeIdentifier adds path rules on top of token, digests must be 64 ASCII hex bytes, and
 * hashing is delegated to the shared sha256Hex.
 */
#include "qevkit/workspace/research/auto_research_validation.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/history/records/user_characters.h"

namespace qevkit {

namespace {

bool researchIsTrimmable(UChar32 c) {
    // Tab, line feed through carriage return and U+0085 are control characters that the separator
    // categories below do not cover, so they are listed explicitly.
    if (c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85) return true;
    const auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

}  // namespace

std::string_view AutoResearchValidation::trimmedText(std::string_view value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(value.data());
    const auto length = static_cast<int32_t>(value.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        // An ill-formed byte sequence decodes as negative and stops the trimming, so invalid bytes
        // are kept, not cut.
        if (c < 0 || !researchIsTrimmable(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !researchIsTrimmable(c)) break;
        end = previous;
    }
    return value.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

bool AutoResearchValidation::hasForbiddenCharacter(std::string_view value) {
    return UnicodeText::hasControlOrFormat(value);
}

AutoResearchResult<std::string> AutoResearchValidation::token(std::string_view value, const std::string& field,
                                                              std::size_t maxLength) {
    const std::string_view trimmed = trimmedText(value);
    // The checks run on the trimmed text, so surrounding spaces never count toward maxLength.
    if (trimmed.empty() || hasForbiddenCharacter(trimmed) || history::UserCharacters::count(trimmed) > maxLength)
        return std::unexpected(AutoResearchError(AutoResearchError::Kind::invalidValue, field));
    return std::string(trimmed);
}

AutoResearchResult<std::string> AutoResearchValidation::pathSafeIdentifier(std::string_view value,
                                                                           const std::string& field) {
    auto checked = token(value, field, 200);
    if (!checked) return checked;
    // "." and ".." are compared after trimming, so " .. " is refused as well.
    if (*checked == "." || *checked == ".." || checked->find_first_of("/\\") != std::string::npos)
        return std::unexpected(AutoResearchError(AutoResearchError::Kind::invalidValue, field));
    return checked;
}

bool AutoResearchValidation::isSHA256Hex(std::string_view value) {
    // The size is counted in bytes, and any non-ASCII byte fails the character test.
    if (value.size() != 64) return false;
    for (const char c : value)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

std::string AutoResearchCodec::sha256Hex(std::string_view bytes) { return qevkit::sha256Hex(bytes); }

}  // namespace qevkit
