/*
 * Checks, cleans and inflects the assistant name the user chooses, using ICU. Text is decoded into
 * code points by scalars, rebuilt by utf8, and split into user-perceived characters by a break
 * iterator kept per thread. refusal runs its checks in a fixed sequence and returns the first one
 * that fails; resolved and pronunciation build on the same cleaning. Reserved names are compared
 * in folded form on both sides: the set is folded once when it is built, and each candidate is
 * folded per check. The per-thread iterator is the only state these functions keep.
 */
#include "qevkit/foundation/l10n/ivu_name.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::IvuName {

namespace {

// Only these six code points count; fold drops them, and both character checks accept them.
bool isApostropheOrHyphen(UChar32 c) {
    switch (c) {
        case 0x0027:
        case 0x2019:
        case 0x2018:
        case 0x002D:
        case 0x2010:
        case 0x2011: return true;
        default: return false;
    }
}

// Accepting marks lets decomposed accents pass the character checks: a letter followed by a
// combining mark.
bool isCombiningMark(UChar32 c) {
    const int8_t type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

bool isAlphabetic(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_ALPHABETIC); }

// moveIndex32 steps over surrogate pairs, so a supplementary character yields one entry rather
// than two units.
std::vector<UChar32> scalars(std::string_view text) {
    const icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::vector<UChar32> out;
    out.reserve(static_cast<std::size_t>(u.length()));
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) out.push_back(u.char32At(i));
    return out;
}

using IcuUtf8::utf8;

std::string utf8(const std::vector<UChar32>& cps) {
    icu::UnicodeString u;
    for (UChar32 c : cps) u.append(c);
    return utf8(u);
}

using UnicodeText::lowercased;

// User-perceived characters (extended grapheme clusters).
std::vector<std::string> characters(std::string_view text) {
    const icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // One iterator per thread: texts with the assistant's genitive ask for
    // it on every render.
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    std::vector<std::string> out;
    // When the iterator could not be created, each code point becomes one character, so a letter
    // plus a combining mark counts as two.
    if (!it) {
        for (UChar32 c : scalars(text)) out.push_back(utf8(std::vector<UChar32>{c}));
        return out;
    }
    it->setText(u);
    int32_t start = it->first();
    // Each pair of consecutive boundaries is one cluster; for example, "e" plus a combining acute
    // yields one entry.
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        out.push_back(utf8(icu::UnicodeString(u, start, end - start)));
    }
    return out;
}

// maxLength is measured in these clusters, so an accented name can hold more code points than 24.
std::size_t characterCount(std::string_view text) { return characters(text).size(); }

// Runs of separators never produce empty pieces, and leading or trailing ones are dropped:
// "␠␠a␠␠b␠" gives ["a", "b"].
std::vector<std::string> splitAt(std::string_view text, bool (*isSeparator)(UChar32)) {
    std::vector<std::string> pieces;
    std::vector<UChar32> current;
    for (UChar32 c : scalars(text)) {
        if (isSeparator(c)) {
            if (!current.empty()) pieces.push_back(utf8(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) pieces.push_back(utf8(current));
    return pieces;
}

constexpr std::string_view kBuiltInReserved[] = {
    "ZephraAI", "Claude", "ChatGPT",  "GPT",    "Gemini", "Google",  "Llama", "Grok",  "Copilot",
    "Qwen",     "Gemma",  "DeepSeek", "Ollama", "Kokoro", "Whisper", "Siri",  "Alexa", "Cortana",
};

// Works on the raw name. It flags "://" anywhere, or any space-separated word that starts with
// "www"; the last line also refuses any '.', '/' or '@', so "J.R." counts as an address.
bool looksLikeAddress(std::string_view name) {
    const std::string lower = lowercased(name);
    if (lower.find("://") != std::string::npos) return true;
    std::size_t pos = 0;
    while (pos < lower.size()) {
        const std::size_t end = std::min(lower.find(' ', pos), lower.size());
        if (end > pos && std::string_view(lower).substr(pos, end - pos).starts_with("www")) return true;
        pos = end + 1;
    }
    return name.find_first_of("./@") != std::string_view::npos;
}

// At least one letter is required, so "'-" is refused; digits and other symbols are refused too.
bool hasOnlyNameCharacters(std::string_view cleaned) {
    bool sawLetter = false;
    for (UChar32 c : scalars(cleaned)) {
        if (isAlphabetic(c)) {
            sawLetter = true;
        } else if (!(isCombiningMark(c) || c == 0x20 || isApostropheOrHyphen(c))) {
            return false;
        }
    }
    return sawLetter;
}

}  // namespace

// The suffix is the refusal's name from kRefusalNames; for example, tooLong gives
// "qev.ivu.name.refused.tooLong".
std::string key(Refusal refusal) { return "qev.ivu.name.refused." + std::string(rawValue(refusal)); }

std::string normalized(std::string_view name) {
    // Any Unicode white space separates the pieces; for example, "␠␠Ivu␠\t Two " becomes "Ivu
    // Two".
    const auto pieces = splitAt(name, [](UChar32 c) { return static_cast<bool>(u_isUWhiteSpace(c)); });
    std::string out;
    for (const auto& p : pieces) {
        if (!out.empty()) out.push_back(' ');
        out += p;
    }
    return out;
}

std::string fold(std::string_view name) {
    std::vector<UChar32> kept;
    for (UChar32 c : scalars(lowercased(name))) {
        // A tab is not a space separator, so it is named separately; other white space such as a
        // newline is kept. For example, "O’Neil-Smith" folds to "oneilsmith".
        if (isApostropheOrHyphen(c) || c == '\t' || u_charType(c) == U_SPACE_SEPARATOR) continue;
        kept.push_back(c);
    }
    return utf8(kept);
}

ReservedNames::ReservedNames() : ReservedNames(std::span<const std::string>()) {}

ReservedNames::ReservedNames(std::span<const std::string> more) {
    auto add = [&](std::string_view name) {
        // Empty folds are skipped, so a reserved entry made only of spaces, apostrophes or hyphens
        // reserves nothing.
        if (std::string f = fold(name); !f.empty()) folds_.insert(std::move(f));
    };
    for (std::string_view name : kBuiltInReserved) add(name);
    for (const std::string& name : more) add(name);
}

// A std::string is built because folds_ uses the default hash and cannot be probed with a view.
bool ReservedNames::containsFold(std::string_view folded) const { return folds_.contains(std::string(folded)); }

std::optional<Refusal> refusal(std::string_view name, const ReservedNames& reserved) {
    const std::string cleaned = normalized(name);
    if (cleaned.empty()) return Refusal::empty;
    // Address checks come before the length check: a long address is an
    // address, not a long name.
    if (looksLikeAddress(name)) return Refusal::url;
    // The cleaned form is counted, so surrounding and repeated white space does not use up the
    // limit.
    if (characterCount(cleaned) > static_cast<std::size_t>(maxLength)) return Refusal::tooLong;
    if (!hasOnlyNameCharacters(cleaned)) return Refusal::characters;

    const std::string folded = fold(cleaned);
    // The whole folded name is checked against the set. Separately, the built-in brand's fold is
    // refused wherever it appears inside the name.
    if (reserved.containsFold(folded) || folded.find("zephraai") != std::string::npos) return Refusal::reserved;
    // Pieces split on the space and two hyphen code points only. With "Nova" reserved, "Nova-Bot"
    // folds to "novabot", which is not in the set, but its piece "Nova" is. "Nova’s" stays one
    // piece, folds to "novas", and passes.
    const auto pieces = splitAt(cleaned, [](UChar32 c) { return c == 0x20 || c == 0x2D || c == 0x2010; });
    for (const auto& piece : pieces) {
        if (reserved.containsFold(fold(piece))) return Refusal::reserved;
    }
    return std::nullopt;
}

std::string resolved(const std::optional<std::string>& name, const ReservedNames& reserved) {
    // An accepted name is returned in normalized form; an absent or refused one gives defaultName.
    if (name && !refusal(*name, reserved)) return normalized(*name);
    return std::string(defaultName);
}

std::optional<std::string> pronunciation(const std::optional<std::string>& raw) {
    if (!raw) return std::nullopt;
    std::string p = normalized(*raw);
    // Unlike refusal, this does not check for addresses or reserved names, and it does not require
    // a letter.
    if (p.empty() || characterCount(p) > static_cast<std::size_t>(maxPronunciationLength)) return std::nullopt;
    for (UChar32 c : scalars(p)) {
        if (!(isAlphabetic(c) || c == 0x20 || isApostropheOrHyphen(c) || isCombiningMark(c))) return std::nullopt;
    }
    return p;
}

std::string genitive(std::string_view name, std::string_view languageCode) {
    // The last cluster of the lower-cased name decides, so "MAX" in German gives "MAX’". "ß"
    // counts only for "de".
    const auto chars = characters(lowercased(name));
    const std::string last = chars.empty() ? std::string() : chars.back();
    const bool endsSXZ = last == "s" || last == "x" || last == "z";
    const std::string base(name);
    if (languageCode == "de") return base + ((endsSXZ || last == "ß") ? "’" : "s");
    if (languageCode == "da") return base + (endsSXZ ? "’" : "s");
    // In Swedish, a name ending in s, x or z stays unchanged, as with "Lars"; any other code,
    // including "en", takes "’s".
    if (languageCode == "sv") return endsSXZ ? base : base + "s";
    return base + "’s";
}

}  // namespace qevkit::IvuName
