#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qevkit/foundation/l10n/app_locale.h"

namespace ivukit {

// One entry of a shipped word-list file.
struct IvuSlangEntry {
    std::string term;  // as the file stores it
    bool isExplicit = false;
    std::optional<std::string> register_;
    bool operator==(const IvuSlangEntry&) const = default;
};

// The slang and explicit terms the learner counts, per language, from the
// word-list files under the resource folder's "IvuSlang": one JSON object
// per file, "entries" holding objects with "term", "explicit" and
// "register". Files are named after the language code and a hyphen. Lists
// are read once per language and kept; missing or broken files only make
// them smaller.
class IvuSlangLibrary {
public:
    static constexpr std::size_t maxFileBytes = 1'048'576;

    struct Terms {
        std::set<std::string> slang;          // lower case
        std::set<std::string> explicitTerms;  // lower case
        bool operator==(const Terms&) const = default;
    };

    explicit IvuSlangLibrary(std::optional<std::string> directory) : directory_(std::move(directory)) {}
    // "IvuSlang" inside the resource folder; none without one.
    static std::optional<std::string> inResources(const std::optional<std::string>& resourceFolder);

    const std::optional<std::string>& directory() const { return directory_; }
    Terms terms(qevkit::AppLocale language);

    // The language's files in the folder, sorted by name; none when the
    // folder cannot be listed.
    static std::vector<std::string> files(qevkit::AppLocale language, const std::string& folder);
    // A file's entries with a text "term"; none when the file cannot be read
    // or is not a word list.
    static std::optional<std::vector<IvuSlangEntry>> read(const std::string& path);

private:
    std::optional<std::string> directory_;
    std::mutex mutex_;
    std::map<qevkit::AppLocale, Terms> cache_;
};

}  // namespace ivukit
