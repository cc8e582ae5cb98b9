#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/workspace/index/private_workspace_index_types.h"
#include "qevkit/workspace/snapshot/workspace_snapshot.h"

namespace qevkit {

// How the workspace shows a kind of source.
struct WorkspaceKindPresentation {
    std::string displayName;
    std::string systemImage;
    WorkspaceSnapshot::Accent accent;
};

// Builds the snapshots the workspace data controller publishes. Texts are
// looked up and numbers formatted in the language of the moment.
namespace WorkspaceSnapshotBuilder {

WorkspaceKindPresentation presentation(PrivateWorkspaceSourceKind kind);

// The seven display-ready metrics of the index's telemetry: CPU, memory,
// index size and query when measured; bus, roots and scan never.
WorkspaceSnapshot::Telemetry telemetry(const PrivateWorkspaceResourceTelemetry& measured);

// While a refresh or search runs: the previous telemetry aged, no evidence.
WorkspaceSnapshot loading(const std::string& query, const WorkspaceSnapshot::Telemetry& previous,
                          const std::string& rootPath);
// A result: records in the index's order, the scan's report for a refresh
// (none for a search).
WorkspaceSnapshot result(const std::string& query, const std::vector<PrivateWorkspaceSourceRecord>& records,
                         const std::optional<PrivateWorkspaceScanReport>& report,
                         const PrivateWorkspaceResourceTelemetry& measured, const std::string& rootPath);
WorkspaceSnapshot refreshFailure(const std::string& query, const std::string& rootPath);
WorkspaceSnapshot searchFailure(const std::string& query, const std::string& rootPath);
// No repository to index: an empty state that says so and what would give
// one, with what could be measured of this process.
WorkspaceSnapshot noRoot(const std::string& query, const WorkspaceSnapshot::Telemetry& telemetry);

WorkspaceSnapshot::EvidenceItem item(const PrivateWorkspaceSourceRecord& record);
WorkspaceSnapshot::Provenance provenance(const PrivateWorkspaceSourceRecord& record, const std::string& rootPath);

}  // namespace WorkspaceSnapshotBuilder

}  // namespace qevkit
