#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/l10n/app_locale.h"

namespace ivukit {

using qevkit::AppLocale;

// One word of the opt-in explicit list. The system stores, compares and
// prepends these words; no message, key or log line quotes one.
struct IvuExplicitEntry {
    std::string id;
    std::string term;  // as the source stores it
    std::string level;
    std::string category;
    bool operator==(const IvuExplicitEntry&) const = default;
};

// The word list the user's team cloud delivers: "vl.ivu.explicit-corpus/1".
struct IvuExplicitCorpusPayload {
    static constexpr std::string_view schema = "vl.ivu.explicit-corpus/1";
    static constexpr std::size_t maxBytes = 8'388'608;

    std::string version;
    std::map<std::string, std::vector<IvuExplicitEntry>> files;  // by language tag

    bool operator==(const IvuExplicitCorpusPayload&) const = default;
    std::size_t wordCount() const;

    // None unless the bytes are a whole, valid document: one broken member
    // rejects it.
    static std::optional<IvuExplicitCorpusPayload> parse(std::string_view bytes);
    static bool isLanguageTag(std::string_view text);
};

// The adopted word lists, one per language, built once per payload. Each
// adopted payload carries a generation: a list built from an older one is
// never stored, so it cannot serve after a newer payload was adopted.
class IvuExplicitCorpus {
public:
    void adopt(std::optional<IvuExplicitCorpusPayload> payload);
    bool adopted() const;
    // The language's words without duplicates (NFC, trimmed, lower-cased).
    std::vector<IvuExplicitEntry> entries(AppLocale language);
    std::optional<IvuExplicitEntry> pick(AppLocale language, std::string_view seed,
                                         const std::function<bool(const IvuExplicitEntry&)>& where);

    static std::vector<std::string> tags(AppLocale language,
                                         const std::map<std::string, std::vector<IvuExplicitEntry>>& files);
    // FNV-1a over the UTF-16 code units.
    static std::uint32_t fnv(std::string_view text);
    // The index the deterministic choice takes among `count` candidates.
    static std::size_t choice(AppLocale language, std::string_view seed, std::size_t count);
    static std::string normalisedKey(std::string_view term);

    // Test hook: runs between copying the payload and storing the list.
    std::function<void()> whileBuilding;
    // The slang library's folder: its explicit entries serve a language the
    // adopted payload has nothing for. Set by the host before first use.
    std::optional<std::string> slangDirectory;

private:
    mutable std::mutex mutex_;
    std::optional<IvuExplicitCorpusPayload> payload_;
    std::uint64_t generation_ = 0;
    std::map<AppLocale, std::vector<IvuExplicitEntry>> cache_;
};

}  // namespace ivukit
