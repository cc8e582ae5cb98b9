#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/continuity/heartbeat/continuity_verdict.h"
#include "qevkit/continuity/manifest/continuity_manifest.h"
#include "qevkit/continuity/recovery/recovery_git.h"
#include "qevkit/live/project/continuity_project.h"

namespace qevkit::ContinuityRecovery {

// One project frozen after an unclean end: its recovery folder and what the
// frozen git snapshot of its first worktree says.
struct Frozen {
    ContinuityProject project;
    std::string directory;
    std::optional<std::string> head;
    std::optional<std::int64_t> modified;
    std::optional<std::int64_t> untracked;
    bool operator==(const Frozen&) const = default;
};

inline constexpr std::size_t kMaxManifestBytes = 8'388'608;
inline constexpr std::size_t kMaxSnapshotBytes = 33'554'432;
// A baton older than this before the last heartbeat no longer tells where
// the lanes stood.
inline constexpr std::chrono::seconds kMaxBatonAge{7200};
inline constexpr const char* kUnreadablePrefix = "UNREADABLE";

// Freezes every known project (the room excepted) that has a baton from
// before the crash: copies that baton and its manifest into
// `<root>/<id>/recovery/<crash stamp>/` and snapshots each worktree the
// manifest names. A folder that already exists is only read back.
std::vector<Frozen> freeze(const ContinuityVerdict& verdict, const std::string& root, const RecoveryGit::Run& git);

Frozen readFrozen(const ContinuityProject& project, const std::string& directory);
// The manifest in the ".json" beside a baton file.
std::optional<ContinuityManifest> manifestBeside(const std::string& batonPath);
// The manifest's worktrees that exist, the main worktree first.
std::vector<std::string> worktreeRoots(const std::optional<ContinuityManifest>& manifest,
                                       const ContinuityProject& project);
// HEAD.txt, status.txt, untracked.txt and worktree.txt into the folder.
void snapshot(const std::string& worktree, const std::string& folder, const RecoveryGit::Run& git);
// The frozen status.txt when git answered.
std::optional<std::string> frozenStatusText(const std::string& folder);
// The paths the frozen status names, in its order, duplicates kept.
std::optional<std::vector<std::string>> statusPaths(const std::string& folder);

}  // namespace qevkit::ContinuityRecovery
