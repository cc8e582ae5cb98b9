#pragma once
#include <optional>
#include <string>

namespace qevkit::WorkspaceRoot {

// The repository the evidence workspace indexes: the application's own
// source checkout when self-tracking finds one under `home`; else the
// current directory, but only when it lies inside a git working tree and is
// not the home folder itself. Started from a desktop the current directory
// is the home, whose keys and private files must never be copied into a
// searchable database: then there is no root and nothing is scanned.
std::optional<std::string> resolve(const std::string& home, const std::string& currentDirectory);

// Whether `folder` or a folder above it holds a ".git" entry (a folder, or
// the file a linked worktree or submodule has), found without following
// links; a path inside a ".git" folder is not a working tree.
bool isInsideGitWorkingTree(const std::string& folder);

}  // namespace qevkit::WorkspaceRoot
