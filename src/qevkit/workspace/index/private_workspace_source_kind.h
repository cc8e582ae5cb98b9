#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The kind of a file in the private workspace index, stored as its raw value.
enum class PrivateWorkspaceSourceKind { repositoryFile, harnessArtifact, qevArtifact, bylawArtifact, governanceEvent };

inline constexpr EnumName<PrivateWorkspaceSourceKind> kPrivateWorkspaceSourceKindNames[] = {
    {PrivateWorkspaceSourceKind::repositoryFile, "repository_file"},
    {PrivateWorkspaceSourceKind::harnessArtifact, "harness_artifact"},
    {PrivateWorkspaceSourceKind::qevArtifact, "qev_artifact"},
    {PrivateWorkspaceSourceKind::bylawArtifact, "bylaw_artifact"},
    {PrivateWorkspaceSourceKind::governanceEvent, "governance_event"},
};
constexpr std::span<const EnumName<PrivateWorkspaceSourceKind>> enumNames(PrivateWorkspaceSourceKind) {
    return kPrivateWorkspaceSourceKindNames;
}
static_assert(isNameTable(kPrivateWorkspaceSourceKindNames));

// None for a value no kind has.
inline std::optional<PrivateWorkspaceSourceKind> privateWorkspaceSourceKind(std::string_view raw) {
    return fromRawValue<PrivateWorkspaceSourceKind>(raw);
}

}  // namespace qevkit
