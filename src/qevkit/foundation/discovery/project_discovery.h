#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qevkit {

struct DiscoveredProject {
    std::string root;          // the project folder, standardised
    std::string name;          // its last component
    bool watched = false;      // one of the usable watch roots
    bool hasQevStore = false;  // holds a real .qev folder (not a link)

    bool hasQev() const { return hasQevStore; }
    bool operator==(const DiscoveredProject&) const = default;
};

struct DiscoveryResult {
    std::vector<DiscoveredProject> projects;
    std::vector<std::string> missingWatchedRoots;
    std::vector<std::string> excludedWatchedRoots;    // agent worktrees
    std::vector<std::string> unreadableWatchedRoots;  // status could not be read
    bool operator==(const DiscoveryResult&) const = default;
};

// Finds the user's projects without asking for a list: folders a few levels
// below home that are git repositories or carry a .qev folder, plus the
// watch roots the user chose. The file system is reached only through the
// two operations, so a walk can be driven without one.
class ProjectDiscovery {
public:
    enum class EntryKind { directory, symlink, other, missing, unreadable };
    // Entry names of a folder (hidden ones too, any order); empty when it
    // cannot be listed.
    using ListOperation = std::function<std::vector<std::string>(const std::string& folder)>;
    // What is at a path, a final link not followed. Must be safe on any thread.
    using KindOperation = std::function<EntryKind(const std::string& path)>;

    static constexpr int maxDepth = 3;
    // Neither taken nor entered, at any level.
    static const std::set<std::string>& skippedNames();
    // Personal folders directly in home: neither taken nor entered.
    static const std::set<std::string>& privacyProtectedUnderHome();

    ProjectDiscovery(ListOperation list, KindOperation kind);
    // Bound to the real file system.
    static ProjectDiscovery live();

    // The two probes, for readers that examine paths the same way.
    std::vector<std::string> list(const std::string& folder) const { return list_(folder); }
    EntryKind kind(const std::string& path) const { return kind_(path); }

    // Blocking; the application runs it off the GUI thread.
    DiscoveryResult discoverWithReport(const std::string& home, const std::vector<std::string>& watchRoots) const;
    std::vector<DiscoveredProject> discover(const std::string& home, const std::vector<std::string>& watchRoots) const;

    // The standard form of a path ("~" meaning `home`), no trailing slash.
    static std::string standard(const std::string& path, const std::string& home);
    // Inside an agent's worktree (".../.claude/worktrees/...").
    static bool isAgentWorktree(const std::string& path);

private:
    void walk(const std::string& folder, int depth, std::set<std::string>& found) const;

    ListOperation list_;
    KindOperation kind_;
};

}  // namespace qevkit
