/*
 * Reads the reader lexicon JSON shipped under a tool root and keeps the last result cached.
 * `parse` checks the schema and the languages object and turns each acceptable entry into a
 * Language through `languageEntry`. `load` reads the file under the root with a size bound, then
 * parses it. The cache chooses a root (given, remembered, or defaulted from home), stamps the file
 * by lstat size and modification time, and reloads only when that stamp changes. Its result is
 * handed out as a shared pointer. The shared cache is the last one pushed into a process-wide
 * list.
 */
#include "qevkit/review/lexicon/qev_reader_lexicon.h"

#include <sys/stat.h>

#include <cstdio>

#include <unicode/utf8.h>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/review/config/qev_config.h"

namespace qevkit {

namespace {

using nlohmann::json;

// ICU's U8_NEXT advances i over one sequence and sets c negative for malformed bytes. Those are
// skipped, so invalid input adds nothing, and repeated letters collapse in the set.
std::set<char32_t> codePointSet(std::string_view text) {
    std::set<char32_t> out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0) out.insert(static_cast<char32_t>(c));
    }
    return out;
}

// The entry is dropped when it is not an object, has no or empty scripts, or has severity missing,
// not an object or empty. Everything else defaults: the name to the code, cased to true, and the
// word lists to empty.
std::optional<QevReaderLexicon::Language> languageEntry(const std::string& code, const json& value) {
    if (!value.is_object()) return std::nullopt;
    auto scripts = JsonMembers::texts(value, "scripts");
    if (!scripts || scripts->empty()) return std::nullopt;
    const auto severity = value.find("severity");
    if (severity == value.end() || !severity->is_object() || severity->empty()) return std::nullopt;

    QevReaderLexicon::Language language;
    language.code = code;
    // A single non-string label drops the whole language, not just that label.
    for (const auto& [key, label] : severity->items()) {
        if (!label.is_string()) return std::nullopt;
        language.severity.emplace(key, label.get<std::string>());
    }
    language.scripts = std::move(*scripts);
    const auto name = value.find("name");
    language.name = name != value.end() && name->is_string() ? name->get<std::string>() : code;
    const auto cased = value.find("cased");
    language.cased = cased != value.end() && cased->is_boolean() ? cased->get<bool>() : true;
    const auto extra = value.find("extraLetters");
    // A non-string value is ignored and the set stays empty.
    if (extra != value.end() && extra->is_string()) language.extraLetters = codePointSet(extra->get<std::string>());
    if (auto exempt = JsonMembers::texts(value, "englishExempt"))
        language.englishExempt = std::set<std::string>(exempt->begin(), exempt->end());
    language.calm = JsonMembers::texts(value, "calm").value_or(std::vector<std::string>{});
    language.downgradeCommon = JsonMembers::texts(value, "downgradeCommon").value_or(std::vector<std::string>{});
    language.downgradeHigh = JsonMembers::texts(value, "downgradeHigh").value_or(std::vector<std::string>{});
    language.downgradeMed = JsonMembers::texts(value, "downgradeMed").value_or(std::vector<std::string>{});
    language.dismissals = JsonMembers::texts(value, "dismissals").value_or(std::vector<std::string>{});
    return language;
}

std::string filePath(std::string_view root) { return std::string(root) + "/" + std::string(QevReaderLexicon::subpath); }

}  // namespace

std::optional<QevReaderLexicon> QevReaderLexicon::parse(std::string_view bytes) {
    const json document = BoundedJson::parse(bytes);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    const auto schemaIt = document.find("_schema");
    if (schemaIt == document.end() || !schemaIt->is_string() || schemaIt->get<std::string>() != schema)
        return std::nullopt;
    const auto languagesIt = document.find("languages");
    if (languagesIt == document.end() || !languagesIt->is_object()) return std::nullopt;

    QevReaderLexicon lexicon;
    for (const auto& [code, value] : languagesIt->items()) {
        const auto locale = fromRawValue<AppLocale>(code);
        // English and codes that are not an AppLocale are skipped without failing the whole
        // lexicon.
        if (!locale || *locale == AppLocale::en) continue;
        if (auto language = languageEntry(code, value)) lexicon.languages.emplace(code, std::move(*language));
    }
    return lexicon;
}

// An empty root yields nothing before any file is touched, and any outcome other than data from
// the read gives nothing.
std::optional<QevReaderLexicon> QevReaderLexicon::load(const std::string& toolRoot) {
    if (toolRoot.empty()) return std::nullopt;
    const auto read = QevSafeRead::regularFileOutcomeBelow(filePath(toolRoot), toolRoot, maxBytes);
    if (!read.isData()) return std::nullopt;
    return parse(read.bytes);
}

// The English check is repeated here, so even a `languages` map filled by hand never yields
// English.
const QevReaderLexicon::Language* QevReaderLexicon::language(std::optional<std::string_view> code) const {
    if (!code) return nullptr;
    const auto locale = fromRawValue<AppLocale>(*code);
    if (!locale || *locale == AppLocale::en) return nullptr;
    const auto it = languages.find(std::string(*code));
    return it == languages.end() ? nullptr : &it->second;
}

bool QevReaderLexicon::supports(AppLocale locale) const {
    return locale != AppLocale::en && languages.contains(std::string(rawValue(locale)));
}

QevReaderLexiconCache::QevReaderLexiconCache(std::optional<std::string> home) : home_(std::move(home)) {}

// A given empty root is neither remembered nor replaced by a remembered one. It reaches lstat
// below, but `load` refuses it, so the result is null.
std::shared_ptr<const QevReaderLexicon> QevReaderLexiconCache::installed(std::optional<std::string_view> toolRoot) {
    std::lock_guard guard(lock_);
    std::optional<std::string> root;
    if (toolRoot) {
        root = std::string(*toolRoot);
        if (!root->empty()) namedRoot_ = root;
    } else if (namedRoot_) {
        root = namedRoot_;
    } else {
        // The default is worked out once per cache, even when there is no home, so the default
        // configuration is consulted at most once.
        if (!defaultRootComputed_) {
            if (home_) defaultRoot_ = QevConfig::defaultConfig(*home_).toolRoot;
            defaultRootComputed_ = true;
        }
        root = defaultRoot_;
    }
    if (!root) return nullptr;

    // A final link is looked at, not followed; the read below refuses it.
    const std::string path = filePath(*root);
    struct stat st {};
    // Clearing the key here means a file that comes back is always loaded again, even with its old
    // size and time.
    if (::lstat(path.c_str(), &st) != 0) {
        key_.reset();
        value_.reset();
        return nullptr;
    }
    char stamp[96];
    // For example, a 2048-byte file modified at 12.5 seconds gives the key
    // "<path>|2048|12.500000000". A change of path, size or time changes the key.
    const double modified = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    std::snprintf(stamp, sizeof stamp, "|%lld|%.9f", static_cast<long long>(st.st_size), modified);
    const std::string key = path + stamp;
    // An unchanged key returns the same pointer. Callers still holding an earlier value keep it
    // alive after a reload.
    if (key_ == key) return value_;
    auto loaded = QevReaderLexicon::load(*root);
    // A failed load is cached as null under the key, so a bad file is not read again until its
    // stamp changes.
    value_ = loaded ? std::make_shared<const QevReaderLexicon>(std::move(*loaded)) : nullptr;
    key_ = key;
    return value_;
}

namespace {

std::mutex& sharedLock() {
    static std::mutex lock;
    return lock;
}

// Replaced caches stay alive: references handed out remain valid.
std::vector<std::unique_ptr<QevReaderLexiconCache>>& sharedCaches() {
    static std::vector<std::unique_ptr<QevReaderLexiconCache>> caches;
    return caches;
}

}  // namespace

// The first call creates a cache without a home. Later calls return whichever cache was pushed
// last.
QevReaderLexiconCache& QevReaderLexiconCache::shared() {
    std::lock_guard guard(sharedLock());
    auto& caches = sharedCaches();
    if (caches.empty()) caches.push_back(std::make_unique<QevReaderLexiconCache>());
    return *caches.back();
}

// Later calls to `shared` return this cache, while callers that already took a reference keep
// using the one they have.
void QevReaderLexiconCache::installShared(std::unique_ptr<QevReaderLexiconCache> cache) {
    std::lock_guard guard(sharedLock());
    sharedCaches().push_back(std::move(cache));
}

}  // namespace qevkit
