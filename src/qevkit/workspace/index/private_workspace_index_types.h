/*
 * Plain value types passed between the private workspace index and its callers: artifact roots to
 * configure, records read from or written to the sources table, the scan budget and its report,
 * search options and results, and a resource telemetry snapshot. All of them except the search
 * options compare by value.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/workspace/index/private_workspace_source_kind.h"

namespace qevkit {

// A folder of artifacts indexed beside the repository under its own id.
struct PrivateWorkspaceArtifactRoot {
    std::string id;
    std::string path;
    PrivateWorkspaceSourceKind sourceKind = PrivateWorkspaceSourceKind::harnessArtifact;
    std::string provenance;
    bool operator==(const PrivateWorkspaceArtifactRoot&) const = default;
};

// One indexed file.
struct PrivateWorkspaceSourceRecord {
    std::string id;
    // For artifact roots the scan stores this as artifact/, then the root id, then the path inside
    // the root.
    std::string relativePath;
    PrivateWorkspaceSourceKind sourceKind = PrivateWorkspaceSourceKind::repositoryFile;
    std::string provenance;
    // The number of bytes actually read, which can differ from the size stat reported.
    std::int64_t byteCount = 0;
    TimePoint modifiedAt{};
    std::string sha256;
    std::string searchableText;
    bool operator==(const PrivateWorkspaceSourceRecord&) const = default;
};

// Both fields must be at least 1, or a scan is refused before it starts.
struct PrivateWorkspaceIndexBudget {
    std::int64_t maxFiles = 0;
    std::int64_t maxBytes = 0;
    bool operator==(const PrivateWorkspaceIndexBudget&) const = default;
};

struct PrivateWorkspaceScanReport {
    // Counts files read and files skipped by the path rules, and is the figure that maxFiles
    // limits.
    std::int64_t filesVisited = 0;
    std::int64_t filesInserted = 0;
    std::int64_t filesUpdated = 0;
    std::int64_t filesUnchanged = 0;
    std::int64_t filesSkipped = 0;
    std::int64_t filesUnreadable = 0;
    std::int64_t directoriesExcluded = 0;
    std::int64_t bytesRead = 0;
    std::int64_t indexedRecordCount = 0;
    bool didExhaustBudget = false;
    // True only when neither budget stopped the walk and no folder, entry or database write
    // failed.
    bool isComplete = false;
    // Root id, U+001F and the walk-relative path of the last file handled.
    std::optional<std::string> resumeToken;
    std::optional<std::string> blockedRelativePath;
    bool operator==(const PrivateWorkspaceScanReport&) const = default;
};

struct PrivateWorkspaceSearchOptions {
    std::string query;
    std::set<PrivateWorkspaceSourceKind> sourceKinds;
    std::set<std::string> provenances;
    // Must lie between 1 and the index's maxSearchLimit, or search returns invalidSearchLimit.
    int limit = 200;
};

struct PrivateWorkspaceSearchResponse {
    std::string query;
    std::vector<PrivateWorkspaceSourceRecord> records;
    double queryDurationMilliseconds = 0;
    bool operator==(const PrivateWorkspaceSearchResponse&) const = default;
};

// Each figure that could not be read is absent, never 0.
struct PrivateWorkspaceResourceTelemetry {
    std::optional<double> cpuUsagePercent;
    std::optional<std::int64_t> residentMemoryBytes;
    std::optional<std::int64_t> indexSizeBytes;
    std::optional<double> lastQueryLatencyMilliseconds;
    int queueDepth = 0;
    TimePoint capturedAt{};
    bool operator==(const PrivateWorkspaceResourceTelemetry&) const = default;
};

}  // namespace qevkit
