/*
 * Makes a seat's initials from a display name. It splits on Unicode whitespace, takes the first
 * grapheme of the first word and of the last word, and uppercases the result in the root locale.
 * Graphemes are used so that accented or combined characters stay whole.
 */
#include <memory>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "ivukit/crewboard/faces/crew_board_face_maker.h"

namespace ivukit {
namespace {

// The first user-perceived character of a word.
icu::UnicodeString initialsFirstGrapheme(const icu::UnicodeString& word) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // If ICU cannot make a break iterator, the first code point stands in for the grapheme.
    if (U_FAILURE(status) || !it) return word.tempSubString(0, word.moveIndex32(0, 1));
    it->setText(word);
    const int32_t end = it->following(0);
    // DONE means there is no boundary after 0, so the whole word is taken.
    return word.tempSubString(0, end == icu::BreakIterator::DONE ? word.length() : end);
}

}  // namespace

std::string crewInitials(std::string_view displayName) {
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(displayName.data(), static_cast<int32_t>(displayName.size())));
    std::vector<icu::UnicodeString> words;
    icu::UnicodeString current;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        const int32_t next = text.moveIndex32(i, 1);
        // A run of blanks closes at most one word, so leading, trailing or doubled spaces never
        // make empty words.
        if (u_isUWhiteSpace(c)) {
            if (!current.isEmpty()) words.push_back(current);
            current.remove();
        } else {
            current.append(text, i, next - i);
        }
        i = next;
    }
    if (!current.isEmpty()) words.push_back(current);
    // A name that is empty or all blank gives empty initials.
    if (words.empty()) return {};
    icu::UnicodeString out = initialsFirstGrapheme(words.front());
    // "Ada van Lovelace" gives "AL": the middle words are skipped, and a single word gives one
    // grapheme.
    if (words.size() > 1) out.append(initialsFirstGrapheme(words.back()));
    // Uppercasing can lengthen the text, for example "ß" becomes "SS".
    out.toUpper(icu::Locale::getRoot());
    std::string result;
    out.toUTF8String(result);
    return result;
}

}  // namespace ivukit
