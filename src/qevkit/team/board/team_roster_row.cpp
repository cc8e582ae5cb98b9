/*
 * Judges a roster device's activity from its revocation and last-seen time, and summarises its
 * presence sessions for display in a row. activityLabel and the board's active count both go
 * through TeamActivity::isActive, so the label and the count agree.
 */
#include "qevkit/team/board/team_roster_row.h"

#include <algorithm>
#include <set>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

// A lastSeenAt in the future gives a negative difference and still counts as active. With now
// 1,000,000, a device seen at 700,000 is active (300,000), while one seen at 699,999 is idle.
bool TeamActivity::isActive(const TeamDevicePresence& device, std::int64_t nowMs) {
    return !device.revokedAt && device.lastSeenAt && nowMs - *device.lastSeenAt <= kActiveWindowMs;
}

std::string TeamRosterRow::activityLabel(std::int64_t nowMs, const L10n& l10n) const {
    if (device.revokedAt) return "REVOKED";
    if (!device.lastSeenAt) return l10n.t("vl.services.neverSeen");
    return TeamActivity::isActive(device, nowMs) ? "ACTIVE" : "IDLE";
}

std::string TeamRosterRow::sessionSummary() const {
    if (!presence || presence->sessions.empty()) return {};
    // std::string orders by code unit, which for UTF-8 is code point order.
    std::set<std::string> projects;
    for (const auto& session : presence->sessions) projects.insert(session.project);
    std::string projectsPart;
    int taken = 0;
    for (const auto& project : projects) {
        // The post-increment breaks on the third project, so at most the two smallest projects in
        // byte order are joined.
        if (taken++ == 2) break;
        if (!projectsPart.empty()) projectsPart += ", ";
        projectsPart += project;
    }
    const std::string surfaces = TeamPresenceFormatting::surfaceChips(presence->sessions, 3);
    if (!projectsPart.empty() && !surfaces.empty()) return projectsPart + " \u00b7 " + surfaces;
    return projectsPart.empty() ? surfaces : projectsPart;
}

}  // namespace qevkit
