/*
 * Counts, cuts and walks text by grapheme cluster with an ICU character break iterator, skipping
 * ICU when the text is ASCII without a carriage return. walk serves prefixView and count,
 * returning both the byte offset reached and the number of clusters passed; forEach drives the
 * iterator itself so it can stop early. When ICU cannot be set up, prefixes keep the whole text,
 * count gives the byte length, and forEach hands over the text as one piece.
 */
#include "qevkit/history/records/user_characters.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace qevkit::history::UserCharacters {

namespace {

// ASCII without a carriage return is one character per byte ("\r\n" is one
// cluster).
bool oneCharacterPerByte(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80 || c == '\r') return false;
    return true;
}

icu::BreakIterator* clusterIterator() {
    // One iterator per thread, made on first use with the root locale: setText changes its state,
    // so threads cannot share it. Its status is not checked here; walk and forEach handle a null
    // iterator.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::BreakIterator>(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    }();
    return iterator.get();
}

// Walks the clusters of `text` and gives the byte offset after the
// `limit`-th one (or the text's end), with the number walked.
std::pair<std::size_t, std::size_t> walk(std::string_view text, std::size_t limit) {
    icu::BreakIterator* iterator = clusterIterator();
    if (!iterator) return {text.size(), text.size()};
    UErrorCode status = U_ZERO_ERROR;
    // The UText is opened on the UTF-8 bytes themselves, so the offsets the iterator returns are
    // byte offsets into text.
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return {text.size(), text.size()};
    iterator->setText(ut, status);
    std::size_t walked = 0;
    std::size_t end = 0;
    iterator->first();
    while (walked < limit) {
        const int32_t next = iterator->next();
        if (next == icu::BreakIterator::DONE) break;
        end = static_cast<std::size_t>(next);
        ++walked;
    }
    utext_close(ut);
    // Fewer clusters than limit means the whole text fits, so the end is text.size(). Example:
    // "e", a combining acute (2 bytes), then "x" with limit 1 stops at byte 3.
    return {walked < limit ? text.size() : end, walked};
}

}  // namespace

std::string_view prefixView(std::string_view text, std::size_t count) {
    // Looks one byte past the cut: a combining mark there, or a "\n" after a "\r", would join the
    // last kept character, so the fast path needs that byte to be plain as well.
    if (oneCharacterPerByte(text.substr(0, count + 1))) return text.substr(0, count);
    return text.substr(0, walk(text, count).first);
}

std::string prefix(std::string_view text, std::size_t count) { return std::string(prefixView(text, count)); }

std::size_t count(std::string_view text) {
    if (oneCharacterPerByte(text)) return text.size();
    // An unbounded limit walks to the end; the second value is the number of clusters passed.
    return walk(text, static_cast<std::size_t>(-1)).second;
}

void forEach(std::string_view text, const std::function<bool(std::string_view character)>& each) {
    if (oneCharacterPerByte(text)) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!each(text.substr(i, 1))) return;
        return;
    }
    icu::BreakIterator* iterator = clusterIterator();
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = iterator ? utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status) : nullptr;
    if (!ut || U_FAILURE(status)) {
        if (ut) utext_close(ut);
        // An empty text gets no call; any other text is handed over as a single character.
        if (!text.empty()) each(text);
        return;
    }
    iterator->setText(ut, status);
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next())
        if (!each(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)))) break;
    utext_close(ut);
}

}  // namespace qevkit::history::UserCharacters
