#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "qevkit/foundation/loadstate/load_state.h"
#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/readers/live_scan_report.h"
#include "qevkit/live/sessions/live_session.h"

namespace qevkit::LivePass {

// The pause between two passes of the live loop: the setting in seconds,
// never below 2 (nor for a value that is not a number), never above a day.
std::chrono::milliseconds pollInterval(double seconds);

// What the live board publishes.
struct Board {
    std::vector<LiveSession> sessions;
    std::vector<LiveScanReport::UnreadableRoot> unreadableRoots;
    std::vector<Collision> collisions;
    LoadState state;
    std::string filterProject;  // empty: all
    std::string filterSurface;  // empty: all

    bool operator==(const Board&) const = default;
};

// No sessions known and the board never got ready: the pass shows loading.
bool isFirstLoad(const Board& board);

// Which published values one pass changed.
struct Changes {
    bool sessions = false;
    bool unreadableRoots = false;
    bool collisions = false;
    bool state = false;
    bool filterProject = false;
    bool filterSurface = false;
    // Something shown changed, or the pass was a first load or forced: stamp
    // the refresh time and rebuild the alert rows.
    bool stampRefresh = false;
};

// Lays one scan over the board: each value assigned only when different, a
// filter that no session matches any more cleared, the board ready.
Changes apply(Board& board, LiveScanReport report, std::vector<Collision> collisions, bool force, bool firstLoad);

}  // namespace qevkit::LivePass
