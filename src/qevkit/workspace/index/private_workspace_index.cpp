#include "qevkit/workspace/index/private_workspace_index.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/private_database_file.h"
#include "qevkit/workspace/index/process_telemetry.h"

namespace qevkit {

namespace {

// One row per file: (root_id, relative_path) may appear only once, so a file under one root has a
// single row.
constexpr const char* kWorkspaceCreateSources =
    "CREATE TABLE IF NOT EXISTS sources (\n"
    "    id TEXT PRIMARY KEY NOT NULL,\n"
    "    root_id TEXT NOT NULL,\n"
    "    relative_path TEXT NOT NULL,\n"
    "    source_kind TEXT NOT NULL,\n"
    "    provenance TEXT NOT NULL,\n"
    "    byte_count INTEGER NOT NULL,\n"
    "    modified_time REAL NOT NULL,\n"
    "    sha256 TEXT NOT NULL,\n"
    "    searchable_text TEXT NOT NULL,\n"
    "    UNIQUE(root_id, relative_path)\n"
    ")";

// An id that is empty, holds "/" or a control or format character is not
// safe as a path component.
bool workspaceIdIsPathUnsafe(std::string_view id) {
    // For example "docs" passes, while "a/b" and "" are rejected.
    return id.empty() || id.find('/') != std::string_view::npos || UnicodeText::hasControlOrFormat(id);
}

std::string workspaceDatabaseFailure(const PrivateDatabaseFile::Failure& failure) {
    using Kind = PrivateDatabaseFile::Failure::Kind;
    switch (failure.kind) {
        case Kind::linkRefused: return "the file is a symbolic link";
        case Kind::notARegularFile: return "not a regular file";
        case Kind::folderRefused:
        case Kind::openFailed:
        case Kind::folderPath: return std::strerror(failure.error);
    }
    return "unavailable";
}

}  // namespace

std::string PrivateWorkspaceIndex::defaultDatabasePath(const AppPaths& paths) {
    return paths.supportFolder + "/private-workspace-index.sqlite";
}

std::optional<std::vector<std::string>> privateWorkspaceRelativeComponents(const std::string& path,
                                                                           const std::string& base) {
    const std::string p = LexicalPath::standardize(path);
    const std::string b = LexicalPath::standardize(base);
    // A base of "/" already ends in a slash; otherwise base plus "/" keeps "/repo2" from counting
    // as inside "/repo".
    if (p != b && !(p.starts_with(b == "/" ? b : b + "/"))) return std::nullopt;
    std::vector<std::string> components;
    // Empty pieces are skipped, so the leading slash adds nothing: "/repo/src/a.c" under "/repo"
    // leaves "/src/a.c" and gives ["src", "a.c"]; the base itself gives [].
    std::string_view rest = std::string_view(p).substr(b.size());
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const auto part = rest.substr(0, slash);
        if (!part.empty()) components.emplace_back(part);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return components;
}

PrivateWorkspaceResult<std::unique_ptr<PrivateWorkspaceIndex>> PrivateWorkspaceIndex::open(
    const std::string& root, const std::optional<std::string>& databasePath,
    const std::vector<PrivateWorkspaceArtifactRoot>& artifactRoots, const AppPaths& paths,
    std::function<TimePoint()> now) {
    std::unique_ptr<PrivateWorkspaceIndex> index(new PrivateWorkspaceIndex());
    index->rootPath_ = LexicalPath::standardize(LexicalPath::absolute(root));
    index->databasePath_ =
        LexicalPath::standardize(LexicalPath::absolute(databasePath.value_or(defaultDatabasePath(paths))));
    index->now_ = std::move(now);

    std::set<std::string> seen;
    std::vector<PrivateWorkspaceArtifactRoot> kept;
    for (const auto& given : artifactRoots) {
        // Id and provenance are trimmed before every check, so " a" and "a" count as the same id.
        const std::string id(UnicodeText::trimmed(given.id));
        const std::string provenance(UnicodeText::trimmed(given.provenance));
        // Roots are checked in input order, and the first failing one ends the open with its own
        // message before anything is opened.
        if (workspaceIdIsPathUnsafe(id) || seen.contains(id))
            return std::unexpected(PrivateWorkspaceIndexError::invalidArtifactRoot(
                "artifact identifiers must be unique, non-empty, and path-safe"));
        seen.insert(id);
        if (given.sourceKind == PrivateWorkspaceSourceKind::repositoryFile)
            return std::unexpected(PrivateWorkspaceIndexError::invalidArtifactRoot(
                "artifact root " + id + " must use an artifact source kind"));
        if (provenance.empty())
            return std::unexpected(
                PrivateWorkspaceIndexError::invalidArtifactRoot("artifact root " + id + " has empty provenance"));
        const std::string path = LexicalPath::standardize(LexicalPath::absolute(given.path));
        if (path == index->rootPath_)
            return std::unexpected(PrivateWorkspaceIndexError::invalidArtifactRoot(
                "artifact root " + id + " must not equal the repository root"));
        kept.push_back({id, path, given.sourceKind, provenance});
    }
    // Sorted by id, so the same roots given in another order yield the same list.
    std::ranges::stable_sort(kept, {}, &PrivateWorkspaceArtifactRoot::id);
    index->artifactRoots_ = std::move(kept);

    struct stat rootStatus {};
    // Checked after the artifact roots, so their errors are reported first.
    if (::stat(index->rootPath_.c_str(), &rootStatus) != 0 || !S_ISDIR(rootStatus.st_mode))
        return std::unexpected(PrivateWorkspaceIndexError::rootUnavailable(index->rootPath_));

    const auto prepared = PrivateDatabaseFile::prepare(index->databasePath_);
    if (!prepared)
        return std::unexpected(PrivateWorkspaceIndexError::databaseUnavailable(
            index->databasePath_, workspaceDatabaseFailure(prepared.error())));
    // SQLite opens the path the preparation returned, while databasePath_ keeps the standardized
    // given path used in messages.
    index->databaseRealPath_ = *prepared;

    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(
        index->databaseRealPath_.c_str(), &handle,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK || !handle) {
        // A handle may be returned even on failure; its message is read before it is closed.
        std::string message = handle ? sqlite3_errmsg(handle) : "sqlite3_open_v2 returned " + std::to_string(rc);
        if (handle) sqlite3_close(handle);
        return std::unexpected(PrivateWorkspaceIndexError::databaseUnavailable(index->databasePath_, message));
    }
    index->database_ = handle;
    // database_ is cleared after closing so the destructor does not close it again.
    if (auto configured = index->configureDatabase(); !configured) {
        sqlite3_close(index->database_);
        index->database_ = nullptr;
        return std::unexpected(configured.error());
    }
    // The first CPU reading gives later usage samples a starting point; when unavailable none is
    // stored.
    if (const auto cpu = ProcessTelemetry::cpuSeconds())
        index->previousCPUReading_ = CPUReading{*cpu, ProcessTelemetry::monotonicNanoseconds()};
    return index;
}

PrivateWorkspaceIndex::~PrivateWorkspaceIndex() {
    if (database_) sqlite3_close(database_);
}

PrivateWorkspaceResult<void> PrivateWorkspaceIndex::configureDatabase() {
    const std::string userVersion = "PRAGMA user_version = " + std::to_string(schemaVersion);
    // Run in order, stopping at the first failure; userVersion is a named string so its c_str()
    // pointer stays valid through the loop.
    for (const char* sql : {"PRAGMA journal_mode = DELETE", "PRAGMA synchronous = FULL", "PRAGMA busy_timeout = 2500",
                            userVersion.c_str(), kWorkspaceCreateSources,
                            "CREATE INDEX IF NOT EXISTS sources_kind_idx ON sources(source_kind)",
                            "CREATE INDEX IF NOT EXISTS sources_provenance_idx ON sources(provenance)"})
        if (auto done = execute(sql); !done) return done;
    return {};
}

PrivateWorkspaceResult<void> PrivateWorkspaceIndex::execute(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(database_, sql, nullptr, nullptr, &error);
    if (rc == SQLITE_OK) return {};
    // Prefers the message sqlite3_exec allocated, freeing it; otherwise the connection's last
    // error.
    std::string message = error ? error : sqlite3_errmsg(database_);
    if (error) sqlite3_free(error);
    return std::unexpected(PrivateWorkspaceIndexError::sqlite(message));
}

PrivateWorkspaceResult<sqlite3_stmt*> PrivateWorkspaceIndex::prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(database_, sql.c_str(), -1, &statement, nullptr);
    if (rc != SQLITE_OK || !statement) {
        // The caller only ever owns a statement on success.
        if (statement) sqlite3_finalize(statement);
        return std::unexpected(
            PrivateWorkspaceIndexError::sqlite(std::string("prepare: ") + sqlite3_errmsg(database_)));
    }
    return statement;
}

bool PrivateWorkspaceIndex::isIndexStoragePath(const std::string& path) const {
    const std::string standard = LexicalPath::standardize(path);
    // Both the given and the resolved path match bare or with a SQLite side-file suffix, so
    // "<db>-journal" is recognised too.
    for (const std::string* base : {&databasePath_, &databaseRealPath_})
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            if (standard == *base + suffix) return true;
    return false;
}

bool PrivateWorkspaceIndex::isConfiguredArtifactSubtree(const std::vector<std::string>& components) const {
    if (components.empty()) return false;
    for (const auto& root : artifactRoots_) {
        const auto relative = privateWorkspaceRelativeComponents(root.path, rootPath_);
        // Roots outside the repository, the repository itself and roots deeper than `components`
        // are skipped.
        if (!relative || relative->empty() || components.size() < relative->size()) continue;
        // Matches whole leading components: root "build" matches ["build", "x.o"] but not
        // ["builds"].
        if (std::equal(relative->begin(), relative->end(), components.begin())) return true;
    }
    return false;
}

}  // namespace qevkit
