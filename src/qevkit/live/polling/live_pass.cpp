/*
 * Applies one scan's results to the board state and reports which parts changed. The poll interval
 * is clamped to a safe range. Each board field is replaced only when the new value differs, and
 * each replacement sets its flag. Project and surface filters are checked after the new sessions
 * are stored.
 */
#include "qevkit/live/polling/live_pass.h"

#include <algorithm>
#include <cmath>

namespace qevkit::LivePass {

std::chrono::milliseconds pollInterval(double seconds) {
    constexpr double floor = 2.0;
    constexpr double ceiling = 86'400.0;
    // Positive infinity becomes the one-day ceiling. NaN, negative infinity and anything under 2
    // become the floor. Example: 1.5 gives 2000 ms, and 10 gives 10000 ms.
    if (!std::isfinite(seconds) && seconds > 0) seconds = ceiling;
    if (std::isnan(seconds) || seconds < floor) seconds = floor;
    seconds = std::min(seconds, ceiling);
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

bool isFirstLoad(const Board& board) { return board.sessions.empty() && !board.state.isReady(); }

Changes apply(Board& board, LiveScanReport report, std::vector<Collision> collisions, bool force, bool firstLoad) {
    Changes changes;
    if (report.sessions != board.sessions) {
        board.sessions = std::move(report.sessions);
        changes.sessions = true;
    }
    if (report.unreadableRoots != board.unreadableRoots) {
        board.unreadableRoots = std::move(report.unreadableRoots);
        changes.unreadableRoots = true;
    }
    auto anySession = [&](auto field, const std::string& value) {
        return std::any_of(board.sessions.begin(), board.sessions.end(),
                           [&](const LiveSession& s) { return s.*field == value; });
    };
    // A filter naming a project that no current session has is cleared, so the board is never left
    // filtered to nothing. This check runs against the sessions just stored.
    if (!board.filterProject.empty() && !anySession(&LiveSession::project, board.filterProject)) {
        board.filterProject.clear();
        changes.filterProject = true;
    }
    if (!board.filterSurface.empty() && !anySession(&LiveSession::surface, board.filterSurface)) {
        board.filterSurface.clear();
        changes.filterSurface = true;
    }
    if (collisions != board.collisions) {
        board.collisions = std::move(collisions);
        changes.collisions = true;
    }
    if (!board.state.isReady()) {
        board.state = LoadState::ready();
        changes.state = true;
    }
    // A refresh is stamped on first load or a forced pass even when nothing changed. Filter and
    // state changes alone do not stamp it.
    changes.stampRefresh = firstLoad || force || changes.sessions || changes.unreadableRoots || changes.collisions;
    return changes;
}

}  // namespace qevkit::LivePass
