/*
 * Loads each language's term lists from JSON word-list files in one folder and sorts every term,
 * lower-cased, into a slang set or an explicit set. terms first looks in the per-language cache
 * under the mutex. On a miss it lists the language's files in name order, reads each with read,
 * merges the entries and stores the result. The lock is not held while files are read, so two
 * threads missing on the same language may both read the folder, and the later store replaces the
 * earlier one.
 */
#include "ivukit/wording/speech/ivu_slang_library.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace ivukit {

std::optional<std::string> IvuSlangLibrary::inResources(const std::optional<std::string>& resourceFolder) {
    // A missing or empty folder string gives none rather than a relative "IvuSlang" path.
    if (!resourceFolder || resourceFolder->empty()) return std::nullopt;
    return (std::filesystem::path(*resourceFolder) / "IvuSlang").string();
}

std::vector<std::string> IvuSlangLibrary::files(qevkit::AppLocale language, const std::string& folder) {
    // For a language whose raw value is "en", the prefix "en-" accepts "en-core.json" and skips
    // "eng.json".
    const std::string prefix = std::string(qevkit::rawValue(language)) + "-";
    std::vector<std::string> names;
    std::error_code error;
    // A listing error, whether on opening or on a later step, ends the loop; names gathered before
    // it are still returned.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".json")) names.push_back(name);
    }
    std::ranges::sort(names);
    std::vector<std::string> out;
    for (const std::string& name : names) out.push_back((std::filesystem::path(folder) / name).string());
    return out;
}

std::optional<std::vector<IvuSlangEntry>> IvuSlangLibrary::read(const std::string& path) {
    const std::optional<std::string> bytes = qevkit::QevSafeRead::regularFile(path, maxFileBytes);
    if (!bytes) return std::nullopt;
    const nlohmann::json root = qevkit::BoundedJson::parse(*bytes);
    if (!root.is_object()) return std::nullopt;
    const auto entries = root.find("entries");
    if (entries == root.end() || !entries->is_array()) return std::nullopt;
    // A single non-object entry rejects the whole file, while an object lacking a text "term" is
    // only skipped.
    if (!std::ranges::all_of(*entries, [](const nlohmann::json& e) { return e.is_object(); })) return std::nullopt;
    std::vector<IvuSlangEntry> out;
    for (const nlohmann::json& e : *entries) {
        const auto term = e.find("term");
        if (term == e.end() || !term->is_string()) continue;
        IvuSlangEntry entry{term->get<std::string>(), false, std::nullopt};
        // An "explicit" or "register" of the wrong type leaves the default in place.
        if (const auto flag = e.find("explicit"); flag != e.end() && flag->is_boolean()) entry.isExplicit = *flag;
        if (const auto reg = e.find("register"); reg != e.end() && reg->is_string()) entry.register_ = *reg;
        out.push_back(std::move(entry));
    }
    return out;
}

IvuSlangLibrary::Terms IvuSlangLibrary::terms(qevkit::AppLocale language) {
    {
        std::lock_guard lock(mutex_);
        // The cached sets are returned as a copy taken under the lock.
        if (const auto cached = cache_.find(language); cached != cache_.end()) return cached->second;
    }
    Terms terms;
    if (directory_)
        for (const std::string& path : files(language, *directory_))
            for (const IvuSlangEntry& entry : read(path).value_or(std::vector<IvuSlangEntry>{}))
                (entry.isExplicit ? terms.explicitTerms : terms.slang)
                    .insert(qevkit::UnicodeText::lowercased(entry.term));
    std::lock_guard lock(mutex_);
    // Empty results, including those from having no folder, are cached too, so the folder is
    // listed once per language.
    cache_[language] = terms;
    return terms;
}

}  // namespace ivukit
