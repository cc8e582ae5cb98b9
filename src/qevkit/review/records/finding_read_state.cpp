#include "qevkit/review/records/finding_read_state.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <mutex>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/random_uuid.h"
#include "qevkit/review/records/qev_plain_explanation_source.h"

namespace qevkit {

namespace {

using json = nlohmann::json;

constexpr const char* kNotThisSchema = "the read-state store is not qev.read/1";
constexpr const char* kMalformedRow = "the read-state store has a malformed row";
constexpr const char* kIsAFolder = "the read-state store is a folder";
constexpr const char* kCouldNotBeRead = "the read-state store could not be read";

// One lock for every store of the process, whatever its file.
std::mutex& writeLock() {
    static std::mutex lock;
    return lock;
}

struct Loaded {
    FindingReadState state;
    // The file is of this store's kind but damaged: it may be moved aside.
    bool damaged = false;
};

Loaded loadFile(const std::string& path) {
    auto outcome = QevSafeRead::regularFileOutcome(path, FindingReadStore::kByteCap);
    if (outcome.kind == QevSafeRead::Outcome::Kind::absent) return {FindingReadState::measured({}), false};
    if (outcome.isData() && !outcome.bytes.empty()) {
        json root = BoundedJson::parse(outcome.bytes);
        bool schemaOk = false;
        bool otherSchema = false;
        const json* rows = nullptr;
        if (!root.is_discarded() && root.is_object()) {
            auto schema = root.find("schema");
            if (schema != root.end() && schema->is_string()) {
                schemaOk = schema->get_ref<const std::string&>() == FindingReadStore::schema;
                otherSchema = !schemaOk;
            }
            auto read = root.find("read");
            if (read != root.end() && read->is_array()) rows = &*read;
        }
        bool rowsAreObjects = rows != nullptr;
        if (rows)
            for (const auto& row : *rows) rowsAreObjects = rowsAreObjects && row.is_object();
        if (!schemaOk || !rowsAreObjects) return {FindingReadState::notMeasured(kNotThisSchema), !otherSchema};
        std::set<FindingReadKey> keys;
        for (const auto& row : *rows) {
            auto record = row.find("record");
            auto finding = row.find("finding");
            if (record == row.end() || !record->is_string() || finding == row.end() || !finding->is_string())
                return {FindingReadState::notMeasured(kMalformedRow), true};
            keys.insert({record->get<std::string>(), finding->get<std::string>()});
        }
        return {FindingReadState::measured(std::move(keys)), false};
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return {FindingReadState::notMeasured(kIsAFolder), false};
    // An empty file is a write cut short, with nothing in it to lose. A file
    // over the cap, a link, a special file or one that cannot be opened may
    // well hold good read state: it stays where it is and marks are refused.
    return {FindingReadState::notMeasured(kCouldNotBeRead), outcome.isData()};
}

// Renames the file beside itself so that nothing is lost and the next mark
// can start afresh. Best effort: a folder on the way that is a user link or
// cannot be opened leaves the file where it is.
void setAside(const std::string& path) {
    if (path.find('/') == std::string::npos) return;
    const auto [folder, name] = LexicalPath::folderAndName(path);
    auto fd = OnboardingFileIO::openFolderRefusingUserLinks(folder, false);
    if (!fd) return;
    auto uuid = randomUuidString();
    if (!uuid) return;
    std::string aside = name + ".unreadable-" + *uuid;
    ::renameat(fd->get(), name.c_str(), fd->get(), aside.c_str());
}

}  // namespace

FindingReadKey FindingReadKey::of(std::string recordId, const QevFindingItem& item) {
    if (item.fingerprint) {
        std::string_view trimmed = UnicodeText::trimmed(*item.fingerprint);
        if (!trimmed.empty()) return {std::move(recordId), std::string(trimmed)};
    }
    return {std::move(recordId), QevPlainExplanation::sourceSHA256(item)};
}

FindingReadMark FindingReadState::mark(const FindingReadKey& key) const {
    if (!isMeasured()) return FindingReadMark::notMeasured;
    return keys().contains(key) ? FindingReadMark::read : FindingReadMark::unread;
}

FindingReadStore FindingReadStore::defaultStore(const AppPaths& paths) {
    std::string support = paths.supportFolder;
    while (support.size() > 1 && support.back() == '/') support.pop_back();
    auto slash = support.rfind('/');
    std::string dataHome = (slash == std::string::npos || slash == 0) ? std::string("/") : support.substr(0, slash);
    if (dataHome.back() != '/') dataHome += '/';
    return FindingReadStore(dataHome + "QEV Pipeline/finding-read.json");
}

FindingReadState FindingReadStore::load() const { return loadFile(path_).state; }

std::expected<FindingReadState, FindingReadStore::Failure> FindingReadStore::markRead(const FindingReadKey& key) const {
    std::lock_guard guard(writeLock());
    Loaded loaded = loadFile(path_);
    if (!loaded.state.isMeasured()) {
        if (loaded.damaged) setAside(path_);
        return std::unexpected(Failure{Failure::Kind::unreadable, loaded.state.reason()});
    }
    std::set<FindingReadKey> keys = loaded.state.keys();
    if (!keys.insert(key).second) return loaded.state;

    json rows = json::array();
    for (const auto& k : keys) rows.push_back({{"record", k.record}, {"finding", k.finding}});
    json file = {{"read", std::move(rows)}, {"schema", std::string(schema)}};
    std::string bytes;
    try {
        bytes = file.dump();
    } catch (const std::exception& error) {
        return std::unexpected(Failure{Failure::Kind::writeFailed, PrivateWriteReason::of(error)});
    }
    if (auto written = OnboardingFileIO::writePrivately(bytes, path_); !written)
        return std::unexpected(Failure{Failure::Kind::writeFailed, PrivateWriteReason::of(written.error())});
    return FindingReadState::measured(std::move(keys));
}

}  // namespace qevkit
