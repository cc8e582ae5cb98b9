/*
 * Finds project folders by walking the home folder to a fixed depth and adding user-chosen watch
 * roots, and reports roots that are missing, unreadable or excluded. File access goes through two
 * injected operations, a lister and a classifier; live() binds them to POSIX calls.
 * discoverWithReport standardises and de-duplicates the roots, classifies them, walks home, and
 * then sorts every list by composed text.
 */
#include "qevkit/foundation/discovery/project_discovery.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

namespace {

// Paths are ordered by code point after canonical composition, so a name
// typed as "é" or as "e" plus an accent sorts the same way; the raw bytes
// break ties, because on this file system the two are distinct folders.
void sortByText(std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(paths.size());
    for (std::string& p : paths) keyed.emplace_back(UnicodeText::nfc(p), std::move(p));
    // Pairs compare the key first and the raw path second, so two spellings of one name stay side
    // by side in raw-byte order.
    std::sort(keyed.begin(), keyed.end());
    paths.clear();
    for (auto& [key, path] : keyed) paths.push_back(std::move(path));
}

std::string childPath(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::vector<std::string> liveList(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened lists as empty, so the walk skips it.
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

ProjectDiscovery::EntryKind liveKind(const std::string& path) {
    using Kind = ProjectDiscovery::EntryKind;
    struct stat st {};
    // lstat does not follow links, so a link reports as symlink even when it points to a folder. A
    // missing entry, or a non-folder on the way to it, counts as missing; any other failure counts
    // as unreadable.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? Kind::missing : Kind::unreadable;
    if (S_ISDIR(st.st_mode)) return Kind::directory;
    if (S_ISLNK(st.st_mode)) return Kind::symlink;
    return Kind::other;
}

}  // namespace

const std::set<std::string>& ProjectDiscovery::skippedNames() {
    // Skipped at every depth of the walk.
    static const std::set<std::string> names = {"Library", "node_modules", ".git", ".build", "DerivedData"};
    return names;
}

const std::set<std::string>& ProjectDiscovery::privacyProtectedUnderHome() {
    // The personal folders of a desktop home (the XDG user folders among them).
    static const std::set<std::string> names = {"Desktop", "Documents", "Downloads", "Pictures",
                                                "Music",   "Movies",    "Videos",    "Library"};
    return names;
}

ProjectDiscovery::ProjectDiscovery(ListOperation list, KindOperation kind)
    : list_(std::move(list)), kind_(std::move(kind)) {}

ProjectDiscovery ProjectDiscovery::live() { return ProjectDiscovery(liveList, liveKind); }

std::string ProjectDiscovery::standard(const std::string& path, const std::string& home) {
    return LexicalPath::standardize(path, LexicalPath::userPath(home));
}

bool ProjectDiscovery::isAgentWorktree(const std::string& path) {
    return path.find("/.claude/worktrees/") != std::string::npos;
}

DiscoveryResult ProjectDiscovery::discoverWithReport(const std::string& home,
                                                     const std::vector<std::string>& watchRoots) const {
    const std::string h = standard(home, home);

    std::vector<std::string> roots;
    std::set<std::string> seen;
    for (const std::string& raw : watchRoots) {
        std::string root = standard(raw, home);
        // Roots are compared after standardising, so two spellings of one folder keep only the
        // first, and roots that standardise to empty are dropped.
        if (!root.empty() && seen.insert(root).second) roots.push_back(std::move(root));
    }

    DiscoveryResult result;
    std::set<std::string> watched;
    for (const std::string& root : roots) {
        // Agent worktrees are excluded by their path alone, before the classifier is asked.
        if (isAgentWorktree(root)) {
            result.excludedWatchedRoots.push_back(root);
            continue;
        }
        switch (kind_(root)) {
            case EntryKind::unreadable: result.unreadableWatchedRoots.push_back(root); break;
            case EntryKind::missing: result.missingWatchedRoots.push_back(root); break;
            case EntryKind::directory:
            case EntryKind::symlink:
            // Anything that exists counts as a watched root, even a link or a plain file.
            case EntryKind::other: watched.insert(root); break;
        }
    }

    std::set<std::string> found;
    if (!h.empty() && kind_(h) == EntryKind::directory) walk(h, 0, found);
    // found is a set, so a watched root that the walk also found appears only once, and it is
    // marked watched below.
    found.insert(watched.begin(), watched.end());

    std::vector<std::string> projectRoots(found.begin(), found.end());
    sortByText(projectRoots);
    for (std::string& root : projectRoots) {
        DiscoveredProject project;
        project.name = LexicalPath::lastComponentOrRoot(root);
        project.watched = watched.contains(root);
        // Only a real folder named .qev counts; a link of that name does not.
        project.hasQevStore = kind_(childPath(root, ".qev")) == EntryKind::directory;
        project.root = std::move(root);
        result.projects.push_back(std::move(project));
    }
    sortByText(result.missingWatchedRoots);
    sortByText(result.excludedWatchedRoots);
    sortByText(result.unreadableWatchedRoots);
    return result;
}

std::vector<DiscoveredProject> ProjectDiscovery::discover(const std::string& home,
                                                          const std::vector<std::string>& watchRoots) const {
    // Drops the missing, excluded and unreadable lists.
    return discoverWithReport(home, watchRoots).projects;
}

void ProjectDiscovery::walk(const std::string& folder, int depth, std::set<std::string>& found) const {
    // Home's children sit at depth 0, so with a maxDepth of 2 the grandchildren of home are
    // classified but their own contents are never listed.
    if (depth > maxDepth - 1) return;
    std::vector<std::string> names = list_(folder);
    sortByText(names);
    for (const std::string& name : names) {
        if (name.empty() || name.starts_with('.') || skippedNames().contains(name)) continue;
        // Personal folders are skipped only directly under home; a folder of the same name deeper
        // down is walked.
        if (depth == 0 && privacyProtectedUnderHome().contains(name)) continue;
        const std::string child = childPath(folder, name);
        // Links are neither taken nor entered: the walk stays inside home.
        if (kind_(child) != EntryKind::directory) continue;
        // A folder that holds .git or .qev as a real folder is recorded, and the walk still goes
        // into it, so projects nested inside projects are found too.
        if (!isAgentWorktree(child) &&
            (kind_(child + "/.git") == EntryKind::directory || kind_(child + "/.qev") == EntryKind::directory))
            found.insert(child);
        walk(child, depth + 1, found);
    }
}

}  // namespace qevkit
