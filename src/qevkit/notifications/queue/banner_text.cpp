/*
 * Trims a banner text and clamps it to max user-perceived characters using ICU's root-locale
 * character break iterator; a longer text keeps max-1 of them and gains "…".
 */
#include "qevkit/notifications/queue/banner_text.h"

#include <memory>

#include <unicode/brkiter.h>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

std::string clampBannerText(std::string_view text, int max) {
    const std::string_view trimmed = UnicodeText::trimmed(text);
    // The trim comes first, so leading and trailing white space never counts; a max below 1 gives
    // an empty text.
    if (max < 1) return {};
    const icu::UnicodeString unicode = IcuUtf8::unicode(trimmed);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // If ICU cannot create the iterator, the trimmed text is returned unclamped.
    if (U_FAILURE(status) || !characters) return std::string(trimmed);
    characters->setText(unicode);
    int count = 0;
    int32_t cut = 0;  // end of the first max-1 characters
    // Example: max 3 and "abcd". The cut is set after "ab", the count reaches 4 and the loop
    // stops, giving "ab…". With max 1, the cut stays 0 and the result is "…".
    for (int32_t end = characters->next(); end != icu::BreakIterator::DONE; end = characters->next()) {
        ++count;
        if (count == max - 1) cut = end;
        if (count > max) break;
    }
    if (count <= max) return std::string(trimmed);
    icu::UnicodeString kept(unicode, 0, cut);
    return IcuUtf8::utf8(kept) + "…";
}

}  // namespace qevkit
