/*
 * Converts text between UTF-8 and ICU's UTF-16 strings, in both directions.
 */
#include "qevkit/foundation/core/icu_utf8.h"

#include <cstdint>

namespace qevkit::IcuUtf8 {

icu::UnicodeString unicode(std::string_view text) {
    // The length is narrowed to 32 bits because ICU's StringPiece holds an int32_t.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace qevkit::IcuUtf8
