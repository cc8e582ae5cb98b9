/*
 * Parses and checks the team cloud's explicit word list, then serves it per language. parse
 * accepts a document only when every member is valid. adopt swaps in a payload under the mutex,
 * bumps the generation and empties the cache. entries builds a language's deduplicated list
 * outside the lock from a copied payload, falls back to the slang library when the payload has
 * nothing for that language, and caches the list only if no adopt ran meanwhile. pick filters that
 * list and uses choice, a hash of language and seed, to take the same entry for the same inputs.
 */
#include "ivukit/wording/explicit/ivu_explicit_corpus.h"

#include <algorithm>
#include <set>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <nlohmann/json.hpp>

#include "ivukit/wording/speech/ivu_slang_library.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/name_table.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit {

namespace {

// Empty when the key is missing or its value is not a string, so optional members never reject a
// document; parse checks version for emptiness itself.
std::string explicitText(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Strips only ASCII spaces and tabs from both ends; newlines and other Unicode blanks stay. The
// result views the caller's text, which must outlive it.
std::string_view explicitTrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// True when the piece is least to most characters long and each character is an ASCII letter, or
// also an ASCII digit when digits is set.
bool explicitPiece(std::string_view piece, std::size_t least, std::size_t most, bool digits) {
    if (piece.size() < least || piece.size() > most) return false;
    return std::ranges::all_of(piece, [&](char c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return letter || (digits && c >= '0' && c <= '9');
    });
}

}  // namespace

std::size_t IvuExplicitCorpusPayload::wordCount() const {
    std::size_t count = 0;
    for (const auto& [tag, entries] : files) count += entries.size();
    return count;
}

// Splits on '-': the first piece must be 2 to 3 letters, each later one 2 to 8 letters or digits.
// "pt-BR" and "zh-Hant-TW" pass; "en-" fails on its empty last piece and "en-x" on a one-letter
// piece.
bool IvuExplicitCorpusPayload::isLanguageTag(std::string_view text) {
    std::size_t index = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dash = text.find('-', start);
        const std::string_view piece = text.substr(start, dash == std::string_view::npos ? text.npos : dash - start);
        if (!(index == 0 ? explicitPiece(piece, 2, 3, false) : explicitPiece(piece, 2, 8, true))) return false;
        if (dash == std::string_view::npos) return true;
        start = dash + 1;
        ++index;
    }
}

std::optional<IvuExplicitCorpusPayload> IvuExplicitCorpusPayload::parse(std::string_view bytes) {
    // The size cap is checked before any JSON parsing begins.
    if (bytes.size() > maxBytes) return std::nullopt;
    const nlohmann::json top = qevkit::BoundedJson::parse(bytes);
    if (top.is_discarded() || !top.is_object()) return std::nullopt;
    const auto schemaMember = top.find("schema");
    if (schemaMember == top.end() || !schemaMember->is_string() || *schemaMember != schema) return std::nullopt;
    IvuExplicitCorpusPayload payload;
    payload.version = explicitText(top, "version");
    const auto files = top.find("files");
    // version must be a non-empty string and files a non-empty object.
    if (payload.version.empty() || files == top.end() || !files->is_object() || files->empty()) return std::nullopt;
    for (const auto& [tag, list] : files->items()) {
        // One bad tag, or one empty or non-array list, rejects the whole document, not just that
        // language.
        if (!isLanguageTag(tag) || !list.is_array() || list.empty()) return std::nullopt;
        std::vector<IvuExplicitEntry>& entries = payload.files[tag];
        for (const nlohmann::json& item : list) {
            if (!item.is_object()) return std::nullopt;
            const auto term = item.find("term");
            // A term made only of spaces and tabs rejects the document. The term is stored
            // untrimmed; trimming happens only in normalisedKey.
            if (term == item.end() || !term->is_string() ||
                explicitTrimBlanks(term->get_ref<const std::string&>()).empty())
                return std::nullopt;
            // Duplicates are kept here; entries drops them per language.
            entries.push_back({explicitText(item, "id"), term->get<std::string>(), explicitText(item, "level"),
                               explicitText(item, "category")});
        }
    }
    return payload;
}

// Adopting none clears the words too. The generation bump makes any entries call still building
// from the old payload skip storing its list.
void IvuExplicitCorpus::adopt(std::optional<IvuExplicitCorpusPayload> payload) {
    std::lock_guard lock(mutex_);
    payload_ = std::move(payload);
    ++generation_;
    cache_.clear();
}

bool IvuExplicitCorpus::adopted() const {
    std::lock_guard lock(mutex_);
    return payload_.has_value();
}

// Terms compare by NFC form, trimmed of spaces and tabs and lower-cased, so " Foo\t" and "foo"
// give one key. If ICU cannot normalise, the raw text is trimmed and lower-cased instead.
std::string IvuExplicitCorpus::normalisedKey(std::string_view term) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    std::string composed(term);
    if (U_SUCCESS(status)) {
        icu::UnicodeString out = nfc->normalize(icu::UnicodeString::fromUTF8(term), status);
        if (U_SUCCESS(status)) {
            composed.clear();
            out.toUTF8String(composed);
        }
    }
    return qevkit::UnicodeText::lowercased(explicitTrimBlanks(composed));
}

std::vector<std::string> IvuExplicitCorpus::tags(AppLocale language,
                                                 const std::map<std::string, std::vector<IvuExplicitEntry>>& files) {
    const std::string code(qevkit::rawValue(language));
    // An exact tag wins alone: with "pt", "pt-BR" and "pt-PT" present, language pt reads only
    // "pt". Without "pt" it reads "pt-BR" then "pt-PT".
    if (files.contains(code)) return {code};
    std::vector<std::string> out;
    for (const auto& [tag, entries] : files)
        if (tag.starts_with(code + "-")) out.push_back(tag);
    return out;  // the map's order is the plain text order
}

std::vector<IvuExplicitEntry> IvuExplicitCorpus::entries(AppLocale language) {
    std::optional<IvuExplicitCorpusPayload> payload;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        // The lock is held only to read the cache and copy the payload and generation, so building
        // runs unlocked.
        if (const auto cached = cache_.find(language); cached != cache_.end()) return cached->second;
        payload = payload_;
        generation = generation_;
    }
    // With nothing adopted, the empty result is not cached.
    if (!payload) return {};
    std::vector<IvuExplicitEntry> list;
    std::set<std::string> keys;
    // Across tags, the first entry for a normalised key wins and later spellings are dropped.
    for (const std::string& tag : tags(language, payload->files))
        for (const IvuExplicitEntry& entry : payload->files.at(tag))
            if (keys.insert(normalisedKey(entry.term)).second) list.push_back(entry);
    // Slang entries serve only when the payload gives this language nothing. They carry an empty
    // id, their register as level and the category "datalake", and they go through the same
    // duplicate check.
    if (list.empty() && slangDirectory)
        for (const std::string& path : IvuSlangLibrary::files(language, *slangDirectory))
            for (const IvuSlangEntry& slang : IvuSlangLibrary::read(path).value_or(std::vector<IvuSlangEntry>{}))
                if (slang.isExplicit && keys.insert(normalisedKey(slang.term)).second)
                    list.push_back({"", slang.term, slang.register_.value_or(""), "datalake"});
    if (whileBuilding) whileBuilding();
    std::lock_guard lock(mutex_);
    // Stored only when no adopt ran while building; the built list is returned to this caller
    // either way.
    if (generation == generation_) cache_[language] = list;
    return list;
}

std::uint32_t IvuExplicitCorpus::fnv(std::string_view text) {
    // Hashes UTF-16 code units, not UTF-8 bytes.
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
    std::uint32_t hash = 2166136261u;
    for (int32_t i = 0; i < units.length(); ++i) {
        hash ^= units.charAt(i);
        hash *= 16777619u;
    }
    return hash;
}

std::size_t IvuExplicitCorpus::choice(AppLocale language, std::string_view seed, std::size_t count) {
    // The language code joins the seed, so one seed can take different entries in different
    // languages. The shifts and multiplies mix the bits before the modulo. count must be non-zero,
    // which pick guarantees.
    std::uint32_t h = fnv(std::string(qevkit::rawValue(language)) + ":" + std::string(seed));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h % static_cast<std::uint32_t>(count);
}

std::optional<IvuExplicitEntry> IvuExplicitCorpus::pick(AppLocale language, std::string_view seed,
                                                        const std::function<bool(const IvuExplicitEntry&)>& where) {
    std::vector<IvuExplicitEntry> candidates;
    // entries returns a copy, so its elements may be moved from; a null filter keeps every entry.
    for (IvuExplicitEntry& entry : entries(language))
        if (!where || where(entry)) candidates.push_back(std::move(entry));
    if (candidates.empty()) return std::nullopt;
    // The same language, seed, filter and list always give the same entry.
    return candidates[choice(language, seed, candidates.size())];
}

}  // namespace ivukit
