#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/continuity/autohandoff/auto_handoff_config.h"
#include "qevkit/continuity/briefs/continuity_brief.h"
#include "qevkit/continuity/manifest/continuity_manifest.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/sessions/live_session.h"

namespace qevkit {

// The exchange picked in the session-history view, as far as the room
// baton quotes it. The session history is its own subsystem.
struct HandoffExchange {
    std::string ts;
    std::string project;
    std::string role;
    std::string body;
};

// When an automatic handoff writes, and what it writes beside the room
// baton. Pure: the hub keeps the trigger state and does the writing.
namespace AutoHandoffRules {

// What the trigger remembers between handoffs: only successes move it.
struct TriggerState {
    std::optional<TimePoint> lastWriteAt;  // none: the distant past
    std::string lastFingerprint;
    std::string lastCollisionFingerprint;
    std::optional<TimePoint> lastPruneAt;
};

struct Admission {
    bool write = false;
    bool setCleanQuit = false;  // a quit handoff that passed its gate
};

inline constexpr std::chrono::seconds kCollisionSettle{15};
inline constexpr std::chrono::seconds kPruneEvery{3600};
inline constexpr std::size_t kSnippetBodyLimit = 1200;

std::string fingerprint(const std::vector<LiveSession>& activeSessions);
std::string collisionFingerprint(const std::vector<Collision>& collisions);

// The gate of the reason ("manual", "quit", "live-poll" or another), then,
// for "live-poll" only, the interval and the two change rules.
Admission admit(const std::string& reason, const AutoHandoffConfig& config, const TriggerState& state,
                const std::string& activeFingerprint, const std::string& collisionFingerprint, TimePoint now);

bool pruneDue(const TriggerState& state, TimePoint now);

// "- Project: ...", "- Role: ... · <ts>" and the body (cut at 1200
// characters with "…"), secrets redacted: it is written to disk.
std::string snippet(const HandoffExchange& exchange);

// One baton with its manifest per continuity project of the active
// sessions, projects by label then id, lanes by lane key.
std::vector<ContinuityBaton> projectBatons(const std::vector<LiveSession>& sessions,
                                           const std::vector<Collision>& collisions, const std::string& version,
                                           TimePoint now, const std::map<std::string, ContinuityBrief>& briefs);

// The sessions whose sub-agent brief is worth looking for now: active,
// with a lane id, no brief yet, a transcript under "/subagents/", no miss
// in the last 300 seconds; at most 8.
inline constexpr std::size_t kHarvestPerPass = 8;
inline constexpr std::chrono::seconds kHarvestRetry{300};
std::vector<LiveSession> harvestCandidates(const std::vector<LiveSession>& sessions,
                                           const std::map<std::string, ContinuityBrief>& briefs,
                                           const std::map<std::string, TimePoint>& misses, TimePoint now);
// A recorded brief of the project, else one extracted (and recorded when
// the project is known).
std::optional<ContinuityBrief> harvestOne(const std::optional<ContinuityProject>& project, const std::string& laneID,
                                          const std::string& transcriptPath, const std::string& continuityRoot);

}  // namespace AutoHandoffRules

}  // namespace qevkit
