/*
 * Matches free text against the GIF library's tags and keywords after folding both to a common
 * form. cueFolded is the shared normalizer: NFC, root lower case, accents stripped from Latin
 * letters, punctuation turned into spaces and runs of spaces collapsed. index builds the
 * tag-and-word pairs once from IvuGifLibrary::rows, and tag scores the folded text against every
 * folded word to choose a tag. wordIn, isCJK and hash are standalone helpers built on the same
 * scalar conversion.
 */
#include "ivukit/chat/moments/ivu_gif_cue.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "ivukit/chat/moments/ivu_gif_library.h"

namespace ivukit::IvuGifCue {

namespace {

icu::UnicodeString cueUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::u32string cueScalars(const icu::UnicodeString& text) {
    std::u32string out;
    // moveIndex32 steps over surrogate pairs, so each pushed value is a whole code point.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        out.push_back(static_cast<char32_t>(text.char32At(i)));
    return out;
}

std::string cueUtf8(const std::u32string& scalars) {
    icu::UnicodeString text;
    for (const char32_t c : scalars) text.append(static_cast<UChar32>(c));
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool cueLetterOrNumber(char32_t c) {
    const auto scalar = static_cast<UChar32>(c);
    return u_isalpha(scalar) || u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool cueIsCJKScalar(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0xAC00 && c <= 0xD7AF);
}

std::u32string cueFolded(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // Both lookups share one status, so a failure in either stops folding with an empty result.
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString composed = nfc->normalize(cueUnicode(text), status);
    if (U_FAILURE(status)) return {};
    composed.toLower(icu::Locale::getRoot());
    // Accents come off characters whose base is a plain Latin letter.
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) return {};
    characters->setText(composed);
    std::u32string plain;
    int32_t start = characters->first();
    for (int32_t end = characters->next(); end != icu::BreakIterator::DONE; start = end, end = characters->next()) {
        const icu::UnicodeString character = composed.tempSubStringBetween(start, end);
        const std::u32string decomposed = cueScalars(nfd->normalize(character, status));
        // Only a grapheme whose decomposition starts with an ASCII letter loses the scalars from
        // 0x300 to 0x36F, so 'é' becomes 'e'; any other grapheme is kept whole.
        if (U_SUCCESS(status) && !decomposed.empty() && decomposed.front() <= 0x7F &&
            u_isalpha(static_cast<UChar32>(decomposed.front()))) {
            for (const char32_t c : decomposed)
                if (c < 0x300 || c > 0x36F) plain.push_back(c);
        } else {
            // Resetting status keeps one failed normalization from failing every later character.
            status = U_ZERO_ERROR;
            plain += cueScalars(character);
        }
    }
    std::u32string mapped;
    for (char32_t c : plain) {
        // Curly quotes, backtick and acute accent become the plain apostrophe, so 'don’t' and
        // "don't" fold alike.
        if (c == 0x2019 || c == 0x2018 || c == 0x60 || c == 0xB4) c = U'\'';
        if (c == U'_' || c == U'-') c = U' ';
        if (!(cueLetterOrNumber(c) || c == U'\'' || c == U' ')) c = U' ';
        mapped.push_back(c);
    }
    std::u32string out;
    // Runs of spaces collapse to one and none lead or trail: 'Café_Au-lait!' folds to 'cafe au
    // lait'.
    for (std::size_t i = 0; i < mapped.size();) {
        while (i < mapped.size() && mapped[i] == U' ') ++i;
        const std::size_t from = i;
        while (i < mapped.size() && mapped[i] != U' ') ++i;
        if (i > from) {
            if (!out.empty()) out.push_back(U' ');
            out.append(mapped, from, i - from);
        }
    }
    return out;
}

bool cueWordIn(std::u32string_view word, bool prefix, std::u32string_view text) {
    if (word.empty()) return false;
    for (const char32_t c : word)
        if (cueIsCJKScalar(c)) return text.find(word) != std::u32string_view::npos;
    // Searching again from at + 1 also tries overlapping occurrences, so a failed boundary at one
    // spot does not hide a later match.
    for (std::size_t at = text.find(word); at != std::u32string_view::npos; at = text.find(word, at + 1)) {
        const bool before = at == 0 || !cueLetterOrNumber(text[at - 1]);
        const std::size_t end = at + word.size();
        // A prefix match skips the test after the word, so 'happ' as a prefix finds 'happy'.
        const bool after = prefix || end == text.size() || !cueLetterOrNumber(text[end]);
        if (before && after) return true;
    }
    return false;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& index() {
    // Built once on first use: each distinct tag maps to itself in first-seen order, then every
    // keyword maps to its row's first tag; rows without tags add no keywords.
    static const std::vector<std::pair<std::string, std::string>> pairs = [] {
        std::vector<std::pair<std::string, std::string>> out;
        std::vector<std::string> seen;
        for (const auto& row : IvuGifLibrary::rows())
            for (const auto& tag : row.tags)
                if (std::ranges::find(seen, tag) == seen.end()) seen.push_back(tag);
        for (const auto& tag : seen) out.emplace_back(tag, tag);
        for (const auto& row : IvuGifLibrary::rows())
            if (!row.tags.empty())
                for (const auto& keyword : row.keywords) out.emplace_back(row.tags.front(), keyword);
        return out;
    }();
    return pairs;
}

std::string fold(std::string_view text) { return cueUtf8(cueFolded(text)); }

bool wordIn(std::string_view word, std::string_view text) {
    // A trailing '*' asks for a prefix match and is removed before folding.
    const bool prefix = !word.empty() && word.back() == '*';
    if (prefix) word.remove_suffix(1);
    const std::u32string folded = cueFolded(word);
    // Only the word is folded; `text` is compared as given, so it must already be in folded form
    // to match.
    return cueWordIn(folded, prefix, cueScalars(cueUnicode(text)));
}

bool isCJK(std::string_view text) {
    for (const char32_t c : cueScalars(cueUnicode(text)))
        if (cueIsCJKScalar(c)) return true;
    return false;
}

std::uint32_t hash(std::string_view text) {
    const icu::UnicodeString units = cueUnicode(text);
    std::uint32_t h = 2166136261U;
    for (int32_t i = 0; i < units.length(); ++i) {
        // Each UTF-16 code unit is XORed in and then multiplied, with unsigned 32-bit wraparound,
        // so the value follows the UTF-16 form rather than the UTF-8 bytes.
        h ^= static_cast<std::uint32_t>(units.charAt(i));
        h *= 16777619U;
    }
    return h;
}

std::optional<std::string> tag(std::string_view text) {
    const std::u32string t = cueFolded(text);
    if (t.empty()) return std::nullopt;
    std::size_t best = 0;
    const std::string* found = nullptr;
    for (const auto& [pairTag, word] : index()) {
        // Every index word is folded again on each call.
        const std::u32string w = cueFolded(word);
        std::size_t score = 0;
        // Exact equality scores 1000 plus length, the word found whole in the text 100 plus
        // length, and a text of at least 4 scalars found whole inside a longer word 10 plus its
        // length; 'so happy now' against 'happy' scores 105.
        if (t == w)
            score = w.size() + 1000;
        else if (cueWordIn(w, false, t))
            score = w.size() + 100;
        else if (t.size() < w.size() && t.size() >= 4 && cueWordIn(t, false, w))
            score = t.size() + 10;
        // Only a higher score replaces the best, so ties go to the earlier pair and a tag wins
        // over a keyword of the same score.
        if (score > best) {
            best = score;
            found = &pairTag;
        }
    }
    if (!found) return std::nullopt;
    return *found;
}

}  // namespace ivukit::IvuGifCue
