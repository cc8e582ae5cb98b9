#pragma once
#include <string>
#include <vector>

#include "qevkit/live/sessions/live_session.h"

namespace qevkit {

// What one live scan saw: the sessions, newest first, and the session roots
// that exist but could not be listed (so every count is a lower bound).
struct LiveScanReport {
    // A store folder the scan could not list. One record per path and scan:
    // the first reader to meet the folder decides surface and reason.
    struct UnreadableRoot {
        std::string path;     // exactly as it was passed to the listing
        std::string surface;  // label of the surface whose store it is
        std::string reason;   // the system's description of the error, unchanged

        const std::string& identity() const { return path; }
        bool operator==(const UnreadableRoot&) const = default;
    };

    std::vector<LiveSession> sessions;            // newest first, at most maxSessions
    std::vector<UnreadableRoot> unreadableRoots;  // ascending by path

    // Element by element: the same sessions in another order differ.
    bool operator==(const LiveScanReport&) const = default;
};

}  // namespace qevkit
