/*
 * Measures and screens crew names with ICU. Characters are counted as user-perceived clusters
 * through a root-locale grapheme break iterator. Control and format scalars are found by their
 * general category.
 */
#include "qevkit/crew/store/crew_name_rules.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::crew::CrewNameRules {

std::size_t characterCount(std::string_view text) {
    // Text that is all ASCII is measured by its byte length, without building an ICU string.
    if (UnicodeText::isAscii(text)) return text.size();
    const icu::UnicodeString u = IcuUtf8::unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // If the break iterator cannot be made, code points are counted instead, so "e" followed by a
    // combining accent gives 2 rather than 1.
    if (U_FAILURE(status)) return static_cast<std::size_t>(u.countChar32());
    it->setText(u);
    std::size_t count = 0;
    // next() yields each boundary after the start, so there is one step per cluster; empty text
    // gives 0.
    for (int32_t pos = it->next(); pos != icu::BreakIterator::DONE; pos = it->next()) ++count;
    return count;
}

bool hasControl(std::string_view text) {
    const icu::UnicodeString u = IcuUtf8::unicode(text);
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        // Steps 2 UTF-16 units past a surrogate pair and 1 otherwise, so each scalar is tested
        // whole.
        i += U16_LENGTH(c);
        const int8_t type = u_charType(c);
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return true;
    }
    return false;
}

}  // namespace qevkit::crew::CrewNameRules
