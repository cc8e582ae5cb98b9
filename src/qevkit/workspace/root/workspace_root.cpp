/*
 * Picks the folder the evidence workspace indexes, detecting git working trees by walking up the
 * lexical path with lstat.
 */
#include "qevkit/workspace/root/workspace_root.h"

#include <sys/stat.h>

#include <vector>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/surfaces/selftracking/project_self_track.h"

namespace qevkit::WorkspaceRoot {

bool isInsideGitWorkingTree(const std::string& folder) {
    if (folder.empty()) return false;
    std::vector<std::string> components = LexicalPath::absoluteComponents(folder);
    for (const auto& component : components)
        if (component == ".git") return false;
    while (true) {
        std::vector<std::string> marker = components;
        marker.push_back(".git");
        struct stat status {};
        // lstat does not follow links, so a .git that is a symlink is not accepted. For /a/b the
        // walk checks /a/b/.git, then /a/.git, then /.git, and gives up after that.
        if (::lstat(LexicalPath::joinAbsolute(marker).c_str(), &status) == 0 &&
            (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode)))
            return true;
        if (components.empty()) return false;
        components.pop_back();
    }
}

std::optional<std::string> resolve(const std::string& home, const std::string& currentDirectory) {
    // A checkout found by self-tracking wins even when the current directory is itself a git tree.
    if (const auto checkout = ProjectSelfTrack::resolveVantorelPath(home); checkout && !checkout->empty())
        return LexicalPath::standardize(LexicalPath::absolute(*checkout));
    if (currentDirectory.empty()) return std::nullopt;
    const std::string current = LexicalPath::standardize(LexicalPath::absolute(currentDirectory));
    // Both sides go through the same absolute and standardize steps before they are compared.
    if (!home.empty() && current == LexicalPath::standardize(LexicalPath::absolute(home))) return std::nullopt;
    if (!isInsideGitWorkingTree(current)) return std::nullopt;
    return current;
}

}  // namespace qevkit::WorkspaceRoot
