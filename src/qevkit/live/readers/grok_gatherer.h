#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/readers/live_monitor.h"

namespace qevkit {

// What the live scan uses of one Grok session summary.
struct GrokSummary {
    std::optional<std::string> cwd;
    std::optional<std::string> role;  // the model id, else the agent name
    std::optional<TimePoint> lastActive;
    std::optional<std::string> titleHint;
    bool operator==(const GrokSummary&) const = default;
};

// Reader of the Grok store: one folder per session under
// <root>/sessions/<project>/, a summary in each, and the list of sessions
// Grok itself holds active (those are offered whatever their dates say).
// Only the first root is read; event logs and chat histories are never
// opened, only dated.
namespace GrokGatherer {

void gatherGrok(const LiveMonitor& monitor, const std::vector<std::string>& roots, const std::string& surface,
                TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable);

// The session ids of an active_sessions.json (memoised under "grok-active");
// empty unless the file is an array of objects.
std::set<std::string> activeSessions(const LiveMonitor& monitor, const std::string& path);
// The summary of a summary.json (memoised under "grok-summary"); nothing
// unless the file is a JSON object.
std::optional<GrokSummary> summary(const LiveMonitor& monitor, const std::string& path);

}  // namespace GrokGatherer

}  // namespace qevkit
