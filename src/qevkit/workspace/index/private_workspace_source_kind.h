#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace qevkit {

// The kind of a file in the private workspace index, stored as its raw value.
enum class PrivateWorkspaceSourceKind { repositoryFile, harnessArtifact, qevArtifact, bylawArtifact, governanceEvent };

inline constexpr std::array<PrivateWorkspaceSourceKind, 5> kAllPrivateWorkspaceSourceKinds{
    PrivateWorkspaceSourceKind::repositoryFile, PrivateWorkspaceSourceKind::harnessArtifact,
    PrivateWorkspaceSourceKind::qevArtifact, PrivateWorkspaceSourceKind::bylawArtifact,
    PrivateWorkspaceSourceKind::governanceEvent};

std::string_view rawValue(PrivateWorkspaceSourceKind kind);
// None for a value no kind has.
std::optional<PrivateWorkspaceSourceKind> privateWorkspaceSourceKind(std::string_view raw);

}  // namespace qevkit
