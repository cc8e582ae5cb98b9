#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/readers/live_monitor.h"
#include "qevkit/live/readers/live_scan_report.h"

namespace qevkit {

class GitWorkspaceCache;
class SurfaceReaders;

// One live scan: which coding-agent sessions ran on this computer recently,
// in which folder and repository, and which are active now. It visits the
// agents' stores in a fixed order (the monitor's surfaces, the Claude Code
// projects folder when no surface covers it, the extra watch roots), keeps
// the newest candidate per file and the newest `maxSessions` files, and
// turns each into a session with its repository, branch, changed files and
// the changed files its own transcript touched. Strictly sequential; never
// fails. What it remembers between scans lives only in the monitor's
// transcript reader and in the git workspace cache.
class LiveScanDriver {
public:
    static constexpr std::uint64_t attributionByteWindow = 524'288;
    static constexpr const char* claudeCodeLabel = "Claude Code";

    // All three must outlive the driver.
    LiveScanDriver(const LiveMonitor& monitor, GitWorkspaceCache& git, const Clock& clock);
    // Reads through `readers` instead of the monitor's own readers.
    LiveScanDriver(const LiveMonitor& monitor, GitWorkspaceCache& git, const Clock& clock, SurfaceReaders& readers);
    ~LiveScanDriver();

    LiveScanReport scan() const;

    // One candidate per path, the later modification time winning (the
    // candidate met first on a tie), in the order they were found.
    static LiveMonitor::Candidates deduplicated(const LiveMonitor::Candidates& candidates);
    // The session of a kept candidate.
    LiveSession session(const LiveMonitor::RawCandidate& candidate, TimePoint activeCutoff) const;

private:
    const LiveMonitor& monitor_;
    GitWorkspaceCache& git_;
    const Clock& clock_;
    std::unique_ptr<SurfaceReaders> ownReaders_;
    SurfaceReaders& readers_;
    // The monitor's attribution states, or this scan's own when it has none.
    std::shared_ptr<TranscriptPathAttributor> attribution_;
};

}  // namespace qevkit
