#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qevkit::WatchRootEdits {

// An agent's own worktree (a standardised path holding "/.claude/worktrees/")
// never becomes a watch root: its findings belong to the repository.
bool isAgentWorktree(const std::string& root, const std::string& home);

// The configured roots split, in order, into those kept and the agent
// worktrees removed at start-up.
struct Split {
    std::vector<std::string> kept;
    std::vector<std::string> removed;
    bool operator==(const Split&) const = default;
};
Split withoutAgentWorktrees(const std::vector<std::string>& roots, const std::string& home);

// Roots of live sessions to offer as watch roots (those with a .qev folder
// that are not watched yet).
std::vector<std::string> suggested(const std::vector<std::string>& liveGitRoots,
                                   const std::vector<std::string>& watchRoots, const std::string& home);

// The watch roots after absorbing `suggestions` (worktrees skipped, roots
// already watched under another written form skipped): every root
// standardised, unique and sorted. Nothing when nothing was added.
std::optional<std::vector<std::string>> absorbing(const std::vector<std::string>& watchRoots,
                                                  const std::vector<std::string>& suggestions, const std::string& home);

// The watch roots after adding `path`, standardised, unique and sorted (the
// other roots kept as written). Nothing for a blank path or one already
// watched under any written form.
std::optional<std::vector<std::string>> adding(const std::vector<std::string>& watchRoots, const std::string& path,
                                               const std::string& home);

}  // namespace qevkit::WatchRootEdits
