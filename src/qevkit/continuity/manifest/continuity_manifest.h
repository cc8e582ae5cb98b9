#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/continuity/briefs/continuity_brief.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/project/continuity_project.h"
#include "qevkit/live/sessions/live_session.h"

namespace qevkit {

// The machine-readable half of a project baton: the project's lanes (live
// agent sessions), the git worktrees they work in, which dirty files each
// lane claims and which nobody claims. Crash recovery reads it back.
struct ContinuityManifest {
    static constexpr const char* kSchema = "vl-continuity/1";

    struct Lane {
        std::string laneID;  // the lane id, or the short session id
        std::string surface;
        std::string cwd;
        std::optional<std::string> worktree;
        std::string branch;  // as the session reports it, "-" included
        std::optional<std::string> transcriptPath;
        TimePoint lastActivity;
        std::vector<std::string> attributed;  // ascending, repeats kept
        std::optional<ContinuityBrief> brief;
        bool operator==(const Lane&) const = default;
    };
    struct Worktree {
        std::string root;
        std::optional<std::string> branch;
        std::vector<std::string> dirty;       // unique, ascending
        std::optional<bool> dirtyUnmeasured;  // true or absent when made here
        bool operator==(const Worktree&) const = default;
    };
    struct Unattributed {
        std::string root;
        std::string path;
        bool operator==(const Unattributed&) const = default;
    };

    std::string schema = kSchema;
    ContinuityProject project;
    TimePoint generatedAt;
    std::string version;
    std::vector<Worktree> worktrees;  // by root, ascending
    std::vector<Lane> lanes;          // in the order given
    std::vector<Unattributed> unattributed;

    bool operator==(const ContinuityManifest&) const = default;

    // `lanes` in the order they are to be listed; `briefs` by lane id.
    static ContinuityManifest make(const ContinuityProject& project, const std::vector<LiveSession>& lanes,
                                   const std::string& version, TimePoint now,
                                   const std::map<std::string, ContinuityBrief>& briefs);

    // Pretty-printed, keys sorted, "/" escaped, whole-second UTC dates,
    // absent optionals left out.
    std::string encode() const;
    // Every non-optional key required; dates only in the whole-second form.
    static std::optional<ContinuityManifest> decode(std::string_view bytes);
};

// A baton: the Markdown for people and agents and, from the automatic
// handoff, its manifest.
struct ContinuityBaton {
    ContinuityProject project;
    std::string markdown;
    std::optional<ContinuityManifest> manifest;
    bool operator==(const ContinuityBaton&) const = default;
};

}  // namespace qevkit
