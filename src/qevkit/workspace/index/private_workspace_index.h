#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/workspace/index/private_workspace_index_error.h"
#include "qevkit/workspace/index/private_workspace_index_types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qevkit {

template <class T>
using PrivateWorkspaceResult = std::expected<T, PrivateWorkspaceIndexError>;

// The private index of one repository (and optional artifact folders): one
// local SQLite table, a row per file with its digest and a redacted text
// copy, filled by bounded, resumable scans in one transaction each and
// searched by plain words. Nothing leaves the machine. Every call may come
// from any thread; scans, searches and snapshots take one lock.
class PrivateWorkspaceIndex {
public:
    static constexpr int schemaVersion = 1;
    static constexpr int maxSearchLimit = 10'000;

    // <support folder>/private-workspace-index.sqlite
    static std::string defaultDatabasePath(const AppPaths& paths);

    // Opens and prepares the database; `databasePath` none means the default.
    static PrivateWorkspaceResult<std::unique_ptr<PrivateWorkspaceIndex>> open(
        const std::string& root, const std::optional<std::string>& databasePath,
        const std::vector<PrivateWorkspaceArtifactRoot>& artifactRoots, const AppPaths& paths,
        std::function<TimePoint()> now);
    ~PrivateWorkspaceIndex();
    PrivateWorkspaceIndex(const PrivateWorkspaceIndex&) = delete;
    PrivateWorkspaceIndex& operator=(const PrivateWorkspaceIndex&) = delete;

    const std::string& rootPath() const { return rootPath_; }
    const std::string& databasePath() const { return databasePath_; }
    const std::vector<PrivateWorkspaceArtifactRoot>& artifactRoots() const { return artifactRoots_; }

    // One pass within the budget, passing over every file whose scan key is
    // not greater than `resumeAfter`.
    PrivateWorkspaceResult<PrivateWorkspaceScanReport> scan(const PrivateWorkspaceIndexBudget& budget,
                                                            const std::optional<std::string>& resumeAfter);
    PrivateWorkspaceResult<PrivateWorkspaceSearchResponse> search(const PrivateWorkspaceSearchOptions& options);
    PrivateWorkspaceResourceTelemetry telemetrySnapshot();

    // The query lower-cased and split at white space, empty parts dropped.
    static std::vector<std::string> normalizedQueryTokens(const std::string& query);

private:
    struct IndexedRoot;
    struct ScanState;
    struct CPUReading {
        double cpuSeconds = 0;
        std::uint64_t monotonicNanoseconds = 0;
    };
    enum class ChangeKind { inserted, updated, unchanged };

    PrivateWorkspaceIndex() = default;
    PrivateWorkspaceResult<void> configureDatabase();
    std::vector<IndexedRoot> scanRoots() const;
    void walk(const IndexedRoot& root, int directoryFd, const std::vector<std::string>& relativeComponents,
              const std::optional<std::string>& resumeAfter, ScanState& state);
    void visitFile(const IndexedRoot& root, int directoryFd, const std::string& name,
                   const std::vector<std::string>& components, const std::string& relativePath, const std::string& key,
                   const struct stat& first, ScanState& state);
    // Fills the record's searchable text from `bytes` unless the stored row
    // shows the same bytes already.
    PrivateWorkspaceResult<ChangeKind> upsert(PrivateWorkspaceSourceRecord& record, const std::string& rootID,
                                              std::string_view bytes);
    PrivateWorkspaceResult<std::optional<PrivateWorkspaceSourceRecord>> fetchRecord(const std::string& id);
    PrivateWorkspaceResult<void> execute(const char* sql);
    PrivateWorkspaceResult<sqlite3_stmt*> prepare(const std::string& sql);
    bool isIndexStoragePath(const std::string& path) const;
    bool isConfiguredArtifactSubtree(const std::vector<std::string>& components) const;
    std::optional<double> sampleCPUUsagePercent();

    std::string rootPath_;
    std::string databasePath_;
    std::string databaseRealPath_;
    std::vector<PrivateWorkspaceArtifactRoot> artifactRoots_;
    std::function<TimePoint()> now_;
    std::mutex lock_;
    sqlite3* database_ = nullptr;
    std::optional<CPUReading> previousCPUReading_;
    std::optional<double> lastQueryLatencyMilliseconds_;
};

// The components of `path` below `base`: none unless it is `base` or lies
// inside it; an empty list for `base` itself.
std::optional<std::vector<std::string>> privateWorkspaceRelativeComponents(const std::string& path,
                                                                           const std::string& base);

}  // namespace qevkit
