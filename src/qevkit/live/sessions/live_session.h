#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/project/continuity_project.h"

namespace qevkit {

// One coding-agent session found by the live scan. Equal when every field is
// equal (strings byte for byte); `id` is what lists and views key it by.
struct LiveSession {
    std::string id;            // key across scans
    std::string sessionShort;  // first characters of laneID, for display
    std::string project;       // last component of cwd, "?" when empty
    std::string cwd;
    std::optional<std::string> gitRoot;  // absent outside a repository
    std::string branch;
    std::string surface;  // the agent's name as the scan gives it
    TimePoint lastActivity;
    std::string lastRole;
    std::int64_t filesTouched = 0;                  // dirty paths of the repository
    std::vector<std::string> attributedDirtyPaths;  // those this session's transcript touched
    std::vector<std::string> dirtyPaths;
    bool isActive = false;
    // Settable after construction:
    bool dirtyUnmeasured = false;  // dirtyPaths not measured: say so, never "0"
    std::string laneID;            // the agent's own session id
    std::optional<ContinuityProject> continuityProject;
    std::optional<std::string> transcriptPath;

    bool operator==(const LiveSession&) const = default;
};

}  // namespace qevkit

template <>
struct std::hash<qevkit::LiveSession> {
    std::size_t operator()(const qevkit::LiveSession& s) const noexcept;
};
