#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/l10n/app_locale.h"

namespace qevkit {

// The language data the plain-language floor needs for a reader language
// other than English: its scripts, its severity labels and the native words
// and phrases the floor looks for. It ships with the review tool as
// <toolRoot>/lib/reader-lexicon.json. English is never taken from it.
struct QevReaderLexicon {
    struct Language {
        std::string code;
        std::string name;                  // the code when the file gives none
        std::vector<std::string> scripts;  // Unicode script names; never empty
        bool cased = true;
        std::set<char32_t> extraLetters;              // letters the language adds to its scripts
        std::map<std::string, std::string> severity;  // severity key -> native label; never empty
        std::set<std::string> englishExempt;          // English phrases that are ordinary words here
        std::vector<std::string> calm;
        std::vector<std::string> downgradeCommon;
        std::vector<std::string> downgradeHigh;
        std::vector<std::string> downgradeMed;
        std::vector<std::string> dismissals;

        bool operator==(const Language&) const = default;
    };

    std::map<std::string, Language> languages;

    static constexpr std::string_view subpath = "lib/reader-lexicon.json";
    static constexpr std::string_view schema = "qev.reader-lexicon/1";
    static constexpr std::size_t maxBytes = 1024 * 1024;

    bool operator==(const QevReaderLexicon&) const = default;

    // The lexicon in the bytes: nothing unless they are an object with the
    // exact schema and a `languages` object. Entries that are English, not
    // one of the application's languages, or lack scripts or severity
    // labels are skipped; the rest take defaults for what they leave out.
    static std::optional<QevReaderLexicon> parse(std::string_view bytes);
    // Reads <toolRoot>/lib/reader-lexicon.json without following links
    // below the tool root, at most `maxBytes`; nothing for any refusal.
    static std::optional<QevReaderLexicon> load(const std::string& toolRoot);

    // Nothing for a missing code, English, a code the application does not
    // speak, or one the lexicon lacks.
    const Language* language(std::optional<std::string_view> code) const;
    // Never English.
    bool supports(AppLocale locale) const;
};

// The installed lexicon, read again only when the file's path, size or
// modification time changes. Safe from any thread: its lock is held for the
// whole of `installed`, read and parse included.
class QevReaderLexiconCache {
public:
    // `home` gives the default tool root, used until a caller names one;
    // without it nothing is installed until a root is named.
    explicit QevReaderLexiconCache(std::optional<std::string> home = std::nullopt);

    // A root given (even an empty one, which yields nothing) is used and,
    // when not empty, remembered; with none, the last remembered root, else
    // the default configuration's tool root. Null when there is no lexicon.
    std::shared_ptr<const QevReaderLexicon> installed(std::optional<std::string_view> toolRoot);

    // The process-wide cache. Until the application installs its own it
    // knows no default tool root.
    static QevReaderLexiconCache& shared();
    static void installShared(std::unique_ptr<QevReaderLexiconCache> cache);

private:
    const std::optional<std::string> home_;
    std::mutex lock_;
    std::optional<std::string> defaultRoot_;  // computed once
    bool defaultRootComputed_ = false;
    std::optional<std::string> key_;
    std::shared_ptr<const QevReaderLexicon> value_;
    std::optional<std::string> namedRoot_;
};

}  // namespace qevkit
