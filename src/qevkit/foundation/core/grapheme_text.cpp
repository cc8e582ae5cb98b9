#include "qevkit/foundation/core/grapheme_text.h"

#include <memory>

#include <unicode/brkiter.h>

#include "qevkit/foundation/core/icu_utf8.h"

namespace qevkit::GraphemeText {

namespace {

// One iterator per thread: making one loads ICU's rules each time.
icu::BreakIterator* graphemeBreaks() {
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return it.get();
}

// The UTF-16 offset after the first `n` characters, or the text's length.
int32_t endOfFirst(const icu::UnicodeString& u, std::size_t n, std::size_t& counted) {
    counted = 0;
    icu::BreakIterator* it = graphemeBreaks();
    if (!it) {
        // Without ICU's rules, code points are the nearest stand-in.
        int32_t at = 0;
        while (at < u.length() && counted < n) {
            at = u.moveIndex32(at, 1);
            ++counted;
        }
        return at;
    }
    it->setText(u);
    int32_t end = it->first();
    while (counted < n) {
        const int32_t next = it->next();
        if (next == icu::BreakIterator::DONE) break;
        end = next;
        ++counted;
    }
    return end;
}

}  // namespace

std::size_t count(std::string_view text) {
    std::size_t counted = 0;
    endOfFirst(IcuUtf8::unicode(text), static_cast<std::size_t>(-1), counted);
    return counted;
}

std::string first(std::string_view text, std::size_t n) {
    const icu::UnicodeString u = IcuUtf8::unicode(text);
    std::size_t counted = 0;
    const int32_t end = endOfFirst(u, n, counted);
    return IcuUtf8::utf8(icu::UnicodeString(u, 0, end));
}

}  // namespace qevkit::GraphemeText
