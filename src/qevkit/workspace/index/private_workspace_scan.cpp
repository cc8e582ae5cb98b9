/*
 * Walks the repository and each configured artifact folder and writes one row per readable file
 * into the sources table, all inside one immediate SQLite transaction taken under the index lock.
 * scan orders the roots, walk lists each folder in sorted name order and recurses, and visitFile
 * applies the path rules, reads the file and passes a record to upsert, which inserts, updates or
 * leaves the row. The three share one ScanState, whose report tallies each outcome and whose
 * resume token lets a later scan pass over keys at or before it. A file or byte budget can end the
 * walk early.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/unique_fd.h"
#include "qevkit/workspace/index/private_workspace_index.h"
#include "qevkit/workspace/index/private_workspace_source_rules.h"
#include "qevkit/workspace/index/private_workspace_statement.h"

namespace qevkit {

struct PrivateWorkspaceIndex::IndexedRoot {
    std::string id;
    std::string path;
    std::optional<PrivateWorkspaceSourceKind> sourceKind;
    std::string provenance;
    bool isRepository = false;
    std::vector<std::string> pathComponents;  // of `path`, from "/" down
};

// The report under way (its resume token is the last processed key) and
// what only the scan needs.
struct PrivateWorkspaceIndex::ScanState {
    PrivateWorkspaceIndexBudget budget;
    PrivateWorkspaceScanReport report;
    bool hadTraversalError = false;
    std::string buffer;  // the read buffer, reused from file to file
};

namespace {

// Joins root id and relative path into a scan key; resume tokens and the resumeAfter comparisons
// both use these keys.
constexpr char kScanKeySeparator = '\x1f';
constexpr const char* kWorkspaceRepositoryRootID = "repository";

// The names in a folder, "." and ".." left out, in byte order (which is the
// order of their full paths); none when the folder cannot be listed.
std::optional<std::vector<std::string>> workspaceListFolder(int folderFd) {
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
    // used and the caller's descriptor stays open.
    const int copy = ::dup(folderFd);
    if (copy < 0) return std::nullopt;
    DIR* folder = ::fdopendir(copy);
    if (!folder) {
        ::close(copy);
        return std::nullopt;
    }
    ::rewinddir(folder);
    std::vector<std::string> names;
    // readdir returns null both at the end and on failure; errno is cleared before each call so
    // that only a failure leaves it set.
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
        errno = 0;
    }
    const bool failed = errno != 0;
    ::closedir(folder);
    if (failed) return std::nullopt;
    std::ranges::sort(names);
    return names;
}

// Joins with '/' and gives an empty string for no components; {"src", "a.cpp"} gives src/a.cpp.
std::string workspaceJoined(const std::vector<std::string>& components) {
    std::string out;
    for (const auto& component : components) {
        if (!out.empty()) out += '/';
        out += component;
    }
    return out;
}

TimePoint workspaceModificationTime(const struct stat& status) {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(status.st_mtim.tv_sec) +
                                                                     std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
}

// Everything but the searchable text: that is a function of the bytes alone,
// so equal digests give equal texts and an unchanged file is never redacted
// again.
bool workspaceRecordsAreEquivalent(const PrivateWorkspaceSourceRecord& a, const PrivateWorkspaceSourceRecord& b) {
    // Modification times are compared as seconds within a millisecond, so 10.0004 and 10.0009
    // count as equal.
    return a.id == b.id && a.relativePath == b.relativePath && a.sourceKind == b.sourceKind &&
           a.provenance == b.provenance && a.byteCount == b.byteCount && a.sha256 == b.sha256 &&
           std::abs(PrivateWorkspaceSql::secondsSince1970(a.modifiedAt) -
                    PrivateWorkspaceSql::secondsSince1970(b.modifiedAt)) < 0.001;
}

}  // namespace

// Lists the repository root, whose kind is decided per path, together with every configured
// artifact root, sorted by id in stable order.
std::vector<PrivateWorkspaceIndex::IndexedRoot> PrivateWorkspaceIndex::scanRoots() const {
    std::vector<IndexedRoot> roots;
    roots.push_back({kWorkspaceRepositoryRootID, rootPath_, std::nullopt, "locally_observed", true,
                     LexicalPath::absoluteComponents(rootPath_)});
    for (const auto& artifact : artifactRoots_)
        roots.push_back({artifact.id, artifact.path, artifact.sourceKind, artifact.provenance, false,
                         LexicalPath::absoluteComponents(artifact.path)});
    std::ranges::stable_sort(roots, {}, &IndexedRoot::id);
    return roots;
}

PrivateWorkspaceResult<PrivateWorkspaceScanReport> PrivateWorkspaceIndex::scan(
    const PrivateWorkspaceIndexBudget& budget, const std::optional<std::string>& resumeAfter) {
    // Budgets are checked before the lock is taken, and 0 for either limit is refused.
    if (budget.maxFiles < 1 || budget.maxBytes < 1) return std::unexpected(PrivateWorkspaceIndexError::invalidBudget());
    std::lock_guard guard(lock_);
    ScanState state;
    state.budget = budget;
    // Every upsert of this scan runs inside this one transaction, so nothing is written until
    // COMMIT.
    if (auto begun = execute("BEGIN IMMEDIATE TRANSACTION"); !begun) return std::unexpected(begun.error());

    for (const auto& root : scanRoots()) {
        if (state.report.didExhaustBudget) break;
        // A root whose own absolute path is protected is skipped whole, without being counted.
        if (PrivateWorkspaceSourceRules::isProtectedPath(root.pathComponents)) continue;
        const UniqueFd folder(::open(root.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
        // A root that cannot be opened as a folder is passed over silently and does not make the
        // report incomplete.
        if (!folder) continue;
        walk(root, folder.get(), {}, resumeAfter, state);
    }

    // A failed commit is rolled back and reported; the result of ROLLBACK is ignored because the
    // commit error is the one returned.
    if (auto committed = execute("COMMIT"); !committed) {
        (void)execute("ROLLBACK");
        return std::unexpected(committed.error());
    }

    PrivateWorkspaceScanReport report = std::move(state.report);
    {
        // Counts every row in the table, not just this scan's rows; if this step fails, the scan's
        // changes stay committed.
        auto prepared = prepare("SELECT COUNT(*) FROM sources");
        if (!prepared) return std::unexpected(prepared.error());
        const PrivateWorkspaceSql::Statement statement(*prepared);
        if (sqlite3_step(statement.get()) != SQLITE_ROW)
            return std::unexpected(
                PrivateWorkspaceIndexError::sqlite(std::string("count sources: ") + sqlite3_errmsg(database_)));
        report.indexedRecordCount = sqlite3_column_int64(statement.get(), 0);
    }
    report.isComplete = !report.didExhaustBudget && !state.hadTraversalError;
    return report;
}

void PrivateWorkspaceIndex::walk(const IndexedRoot& root, int directoryFd,
                                 const std::vector<std::string>& relativeComponents,
                                 const std::optional<std::string>& resumeAfter, ScanState& state) {
    // A budget stop deep in the tree also stops every enclosing call, since each one checks this
    // flag.
    if (state.report.didExhaustBudget) return;
    const auto names = workspaceListFolder(directoryFd);
    // A folder that cannot be listed counts as one unreadable entry and leaves the resume token
    // where it was.
    if (!names) {
        state.hadTraversalError = true;
        ++state.report.filesUnreadable;
        return;
    }
    for (const auto& name : *names) {
        if (state.report.didExhaustBudget) break;
        std::vector<std::string> components = relativeComponents;
        components.push_back(name);
        const std::string relativePath = workspaceJoined(components);
        // For the repository root and src/a.cpp this is repository, then U+001F, then src/a.cpp.
        const std::string key = root.id + kScanKeySeparator + relativePath;
        const auto unreadable = [&] {
            ++state.report.filesUnreadable;
            state.hadTraversalError = true;
            state.report.resumeToken = key;
        };

        struct stat status {};
        if (::fstatat(directoryFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // Entries at or before the resume point are passed over quietly even when they cannot
            // be examined.
            if (resumeAfter && key <= *resumeAfter) continue;
            unreadable();
            continue;
        }
        // Directories get no resume check of their own, since the files beneath them are compared
        // key by key.
        if (S_ISDIR(status.st_mode)) {
            if (root.isRepository) {
                // A configured artifact subtree is left out here without being counted as
                // excluded.
                if (isConfiguredArtifactSubtree(components)) continue;
                if (!PrivateWorkspaceSourceRules::mayTraverseRepositoryDirectory(components)) {
                    ++state.report.directoriesExcluded;
                    continue;
                }
            }
            // O_NOFOLLOW makes the open fail if the name was replaced by a symbolic link after
            // fstatat looked at it.
            const UniqueFd child(
                ::openat(directoryFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
            if (!child) {
                state.hadTraversalError = true;
                ++state.report.filesUnreadable;
                continue;
            }
            walk(root, child.get(), components, resumeAfter, state);
            continue;
        }
        // Symbolic links, devices, pipes and other non-regular entries are counted as skipped and
        // move the resume token, but use none of the file budget.
        if (!S_ISREG(status.st_mode) || name == ".DS_Store") {
            ++state.report.filesSkipped;
            state.report.resumeToken = key;
            continue;
        }
        if (resumeAfter && key <= *resumeAfter) continue;
        // The file budget is checked before reading. With maxFiles 2, the third eligible file past
        // the resume point stops the walk and becomes the blocked path, and the resume token stays
        // on the last file handled.
        if (state.report.filesVisited >= state.budget.maxFiles) {
            state.report.didExhaustBudget = true;
            state.report.blockedRelativePath = relativePath;
            break;
        }
        visitFile(root, directoryFd, name, components, relativePath, key, status, state);
    }
}

void PrivateWorkspaceIndex::visitFile(const IndexedRoot& root, int directoryFd, const std::string& name,
                                      const std::vector<std::string>& components, const std::string& relativePath,
                                      const std::string& key, const struct stat& first, ScanState& state) {
    // Path-rule skips count as visited, so they use the file budget even though no bytes are read.
    const auto skipped = [&] {
        ++state.report.filesVisited;
        ++state.report.filesSkipped;
        state.report.resumeToken = key;
    };
    const auto unreadable = [&] {
        ++state.report.filesUnreadable;
        state.hadTraversalError = true;
        state.report.resumeToken = key;
    };
    // Stops without moving the resume token, so a scan resumed from the token starts with this
    // file.
    const auto stopForBudget = [&] {
        state.report.didExhaustBudget = true;
        state.report.blockedRelativePath = relativePath;
    };

    // The protected-path rules are applied to the full absolute path, not only to the part inside
    // the root.
    std::vector<std::string> fullComponents = root.pathComponents;
    fullComponents.insert(fullComponents.end(), components.begin(), components.end());
    if (PrivateWorkspaceSourceRules::isProtectedPath(fullComponents)) return skipped();
    const auto kind =
        root.isRepository ? PrivateWorkspaceSourceRules::repositorySourceKind(components) : root.sourceKind;
    // A repository path with no kind, or a path inside the index's own storage, is skipped.
    if (!kind || isIndexStoragePath(root.path + "/" + relativePath)) return skipped();

    const std::int64_t size = first.st_size;
    // Bytes left in the budget, never below 0. With maxBytes 100 and 70 already read, 30 remain,
    // and a 40-byte file stops the walk unread.
    const std::int64_t remaining = state.budget.maxBytes - std::min(state.budget.maxBytes, state.report.bytesRead);
    if (remaining < size) return stopForBudget();
    ++state.report.filesVisited;

    // The read is capped at the bytes left. A tooLarge outcome is treated as a budget stop, and
    // any other outcome without data is treated as unreadable.
    const auto read = QevSafeRead::regularFileInFolderInto(
        directoryFd, name, static_cast<std::size_t>(state.budget.maxBytes - state.report.bytesRead), state.buffer);
    if (read.kind == QevSafeRead::Outcome::Kind::tooLarge) return stopForBudget();
    if (read.kind != QevSafeRead::Outcome::Kind::data) return unreadable();

    struct stat second {};
    // A second stat after reading supplies the modification time when it succeeds; otherwise the
    // first stat is used.
    const bool again = ::fstatat(directoryFd, name.c_str(), &second, AT_SYMLINK_NOFOLLOW) == 0;

    PrivateWorkspaceSourceRecord record;
    // The id hashes the root id and the relative path, so the same file keeps the same row across
    // scans whatever its content.
    record.id = sha256Hex("vantorel/private-index/v1|" + root.id + "|" + relativePath);
    record.relativePath = root.isRepository ? relativePath : "artifact/" + root.id + "/" + relativePath;
    record.sourceKind = *kind;
    record.provenance = root.provenance;
    // Size and digest come from the bytes read, not from the stat size.
    record.byteCount = static_cast<std::int64_t>(state.buffer.size());
    record.modifiedAt = workspaceModificationTime(again ? second : first);
    record.sha256 = sha256Hex(state.buffer);

    const auto change = upsert(record, root.id, state.buffer);
    // A database failure for one file is counted as unreadable, and the walk goes on.
    if (!change) return unreadable();
    switch (*change) {
        case ChangeKind::inserted: ++state.report.filesInserted; break;
        case ChangeKind::updated: ++state.report.filesUpdated; break;
        case ChangeKind::unchanged: ++state.report.filesUnchanged; break;
    }
    // The byte count and resume token advance only once the row is stored or found unchanged.
    state.report.bytesRead += record.byteCount;
    state.report.resumeToken = key;
}

PrivateWorkspaceResult<std::optional<PrivateWorkspaceSourceRecord>> PrivateWorkspaceIndex::fetchRecord(
    const std::string& id) {
    auto prepared = prepare(
        "SELECT id, relative_path, source_kind, provenance, byte_count,\n"
        "       modified_time, sha256, searchable_text\n"
        "FROM sources WHERE id = ?");
    if (!prepared) return std::unexpected(prepared.error());
    const PrivateWorkspaceSql::Statement statement(*prepared);
    if (!PrivateWorkspaceSql::bind(id, 1, statement.get()))
        return std::unexpected(PrivateWorkspaceIndexError::sqlite(std::string("bind: ") + sqlite3_errmsg(database_)));
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) return PrivateWorkspaceSql::record(statement.get());
    if (rc == SQLITE_DONE) return std::nullopt;
    return std::unexpected(
        PrivateWorkspaceIndexError::sqlite(std::string("fetch source: ") + sqlite3_errmsg(database_)));
}

PrivateWorkspaceResult<PrivateWorkspaceIndex::ChangeKind> PrivateWorkspaceIndex::upsert(
    PrivateWorkspaceSourceRecord& record, const std::string& rootID, std::string_view bytes) {
    const auto existing = fetchRecord(record.id);
    if (!existing) return std::unexpected(existing.error());
    // An equivalent row is left untouched and the redaction patterns are not run;
    // record.searchableText stays empty in that case.
    if (*existing && workspaceRecordsAreEquivalent(**existing, record)) return ChangeKind::unchanged;
    record.searchableText = PrivateWorkspaceSourceRules::safeSearchableText(bytes);

    using PrivateWorkspaceSql::Binding;
    const Binding kind = std::string(rawValue(record.sourceKind));
    const Binding modified = PrivateWorkspaceSql::secondsSince1970(record.modifiedAt);
    const Binding size = record.byteCount;
    std::vector<Binding> bindings;
    const char* sql = nullptr;
    const char* word = nullptr;
    // The bindings follow the placeholders of the chosen statement in order. root_id is set only
    // on insert and is never changed by an update.
    if (!*existing) {
        sql =
            "INSERT INTO sources\n"
            "    (id, relative_path, source_kind, provenance, byte_count, modified_time, sha256, searchable_text, "
            "root_id)\n"
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
        word = "insert source: ";
        bindings = {record.id,     record.relativePath,   kind,  record.provenance, size, modified,
                    record.sha256, record.searchableText, rootID};
    } else {
        sql =
            "UPDATE sources\n"
            "SET relative_path = ?, source_kind = ?, provenance = ?, byte_count = ?,\n"
            "    modified_time = ?, sha256 = ?, searchable_text = ?\n"
            "WHERE id = ?";
        word = "update source: ";
        bindings = {record.relativePath,   kind,     record.provenance, size, modified, record.sha256,
                    record.searchableText, record.id};
    }
    auto prepared = prepare(sql);
    if (!prepared) return std::unexpected(prepared.error());
    const PrivateWorkspaceSql::Statement statement(*prepared);
    if (auto refused = PrivateWorkspaceSql::bindAll(bindings, statement.get(), database_))
        return std::unexpected(PrivateWorkspaceIndexError::sqlite(*refused));
    if (sqlite3_step(statement.get()) != SQLITE_DONE)
        return std::unexpected(PrivateWorkspaceIndexError::sqlite(word + std::string(sqlite3_errmsg(database_))));
    return *existing ? ChangeKind::updated : ChangeKind::inserted;
}

}  // namespace qevkit
