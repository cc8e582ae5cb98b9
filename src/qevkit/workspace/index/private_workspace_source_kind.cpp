/*
 * Maps each source kind to the raw string stored in the sources table and back. The reverse
 * direction tries every kind in kAllPrivateWorkspaceSourceKinds.
 */
#include "qevkit/workspace/index/private_workspace_source_kind.h"

namespace qevkit {

std::string_view rawValue(PrivateWorkspaceSourceKind kind) {
    switch (kind) {
        case PrivateWorkspaceSourceKind::repositoryFile: return "repository_file";
        case PrivateWorkspaceSourceKind::harnessArtifact: return "harness_artifact";
        case PrivateWorkspaceSourceKind::qevArtifact: return "qev_artifact";
        case PrivateWorkspaceSourceKind::bylawArtifact: return "bylaw_artifact";
        case PrivateWorkspaceSourceKind::governanceEvent: return "governance_event";
    }
    // Reached only for a value outside the enumerators, which then reads as a repository file.
    return "repository_file";
}

std::optional<PrivateWorkspaceSourceKind> privateWorkspaceSourceKind(std::string_view raw) {
    for (const auto kind : kAllPrivateWorkspaceSourceKinds)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

}  // namespace qevkit
