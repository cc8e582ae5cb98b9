/*
 * Text helpers for inbox prose: a prefix cut that never splits a character, title casing under the
 * root locale, and redaction that rewrites the home folder as "~" and then removes secrets through
 * IvuRedaction.
 */
#include "qevkit/surfaces/inbox/inject_text.h"

#include <ctime>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace qevkit::InjectText {

std::string firstCharacters(std::string_view text, std::size_t count) {
    // In the ASCII path "\r\n" counts as one character, so "a\r\nb" with count 2 keeps "a\r\n" (i
    // goes 0, 1, 3).
    if (UnicodeText::isAscii(text)) {
        // ASCII has no combining marks, but "\r\n" is one character.
        std::size_t characters = 0, i = 0;
        while (i < text.size() && characters < count) {
            i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            ++characters;
        }
        return std::string(text.substr(0, i));
    }
    const icu::UnicodeString unicode = IcuUtf8::unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    // Other text goes through ICU's grapheme break iterator over UTF-16, so end is a UTF-16
    // offset. A count of 0 leaves end at 0 and gives an empty string. If the iterator cannot be
    // created, the whole text comes back uncut.
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) return std::string(text);
    characters->setText(unicode);
    std::size_t seen = 0;
    int32_t end = 0;
    for (int32_t next = characters->next(); next != icu::BreakIterator::DONE && seen < count;
         next = characters->next()) {
        end = next;
        ++seen;
    }
    return IcuUtf8::utf8(icu::UnicodeString(unicode, 0, end));
}

std::string titleCased(std::string_view text) {
    icu::UnicodeString unicode = IcuUtf8::unicode(text);
    unicode.toTitle(nullptr, icu::Locale::getRoot());
    return IcuUtf8::utf8(unicode);
}

namespace {

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

std::string withHomeAsTilde(std::string_view text, std::string_view home) {
    while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
    if (home.size() < 2) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // Example with home "/home/al": "/home/al/x and /home/alice" becomes "~/x and /home/alice".
    for (std::size_t at = text.find(home); at != std::string_view::npos; at = text.find(home, at + 1)) {
        const std::size_t after = at + home.size();
        // "/home/al" is not the home folder inside "/home/alice".
        if (after < text.size() && isNameCharacter(text[after])) continue;
        // A later match can start inside a span already replaced when the home path overlaps
        // itself; skipping it keeps each byte written once.
        if (at < from) continue;
        out.append(text.substr(from, at - from));
        out.push_back('~');
        from = after;
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace

std::string redactedProse(std::string_view text, std::string_view home) {
    // The home folder is replaced before secrets are redacted, so redaction sees the tilde form.
    return IvuRedaction::redactSecrets(withHomeAsTilde(text, home));
}

}  // namespace qevkit::InjectText
