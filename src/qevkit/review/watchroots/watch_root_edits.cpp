/*
 * Edits watch root lists without touching disk: it filters out agent worktrees, forwards
 * suggestion requests, and merges suggestions or one added path. Paths are compared in
 * standardised form, so two written forms of one folder are never both added. The result lists are
 * deduplicated and sorted.
 */
#include "qevkit/review/watchroots/watch_root_edits.h"

#include <algorithm>
#include <set>

#include "qevkit/review/records/qev_watch_roots.h"

namespace qevkit::WatchRootEdits {
namespace {

std::vector<std::string> uniqueSorted(std::vector<std::string> roots) {
    std::sort(roots.begin(), roots.end());
    // std::unique only drops adjacent repeats, so the sort must come first.
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

// Two written forms that standardise to the same string count as one root.
bool watched(const std::vector<std::string>& roots, const std::string& standard, const std::string& home) {
    return std::any_of(roots.begin(), roots.end(),
                       [&](const std::string& root) { return QevService::standardizedRoot(root, home) == standard; });
}

}  // namespace

bool isAgentWorktree(const std::string& root, const std::string& home) {
    return QevService::standardizedRoot(root, home).find("/.claude/worktrees/") != std::string::npos;
}

Split withoutAgentWorktrees(const std::vector<std::string>& roots, const std::string& home) {
    Split split;
    // Each root goes to exactly one list, and both lists keep the input order.
    for (const auto& root : roots) (isAgentWorktree(root, home) ? split.removed : split.kept).push_back(root);
    return split;
}

std::vector<std::string> suggested(const std::vector<std::string>& liveGitRoots,
                                   const std::vector<std::string>& watchRoots, const std::string& home) {
    return QevService::suggestWatchRoots(liveGitRoots, watchRoots, home);
}

std::optional<std::vector<std::string>> absorbing(const std::vector<std::string>& watchRoots,
                                                  const std::vector<std::string>& suggestions,
                                                  const std::string& home) {
    std::vector<std::string> roots = watchRoots;
    bool changed = false;
    for (const auto& candidate : suggestions) {
        std::string standard = QevService::standardizedRoot(candidate, home);
        // `roots` grows as candidates are added, so a suggestion repeated in another written form
        // is skipped on its second appearance.
        if (standard.empty() || isAgentWorktree(standard, home) || watched(roots, standard, home)) continue;
        roots.push_back(standard);
        changed = true;
    }
    // When nothing is added, the caller's list is returned as nothing, so its written forms stay
    // untouched.
    if (!changed) return std::nullopt;
    // Only after a change is every root rewritten in standard form, so equal roots can be merged
    // by the sort and unique.
    for (auto& root : roots) root = QevService::standardizedRoot(root, home);
    return uniqueSorted(std::move(roots));
}

std::optional<std::vector<std::string>> adding(const std::vector<std::string>& watchRoots, const std::string& path,
                                               const std::string& home) {
    // A path made only of spaces, tabs and line breaks is blank, so nothing is added.
    auto first = path.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    std::string standard = QevService::standardizedRoot(path, home);
    if (standard.empty() || watched(watchRoots, standard, home)) return std::nullopt;
    std::vector<std::string> roots = watchRoots;
    roots.push_back(standard);
    // Unlike `absorbing`, the existing roots keep their written form; only the new one is
    // standardised.
    return uniqueSorted(std::move(roots));
}

}  // namespace qevkit::WatchRootEdits
