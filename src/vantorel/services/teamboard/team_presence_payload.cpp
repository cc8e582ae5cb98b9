/*
 * Builds the presence payload for this computer with version 1, the capture time, and one entry
 * per live session in input order. Each time point becomes whole milliseconds since the clock's
 * epoch.
 */
#include "vantorel/services/teamboard/team_presence_payload.h"

namespace vantorel {

namespace {

std::int64_t presenceMillisOf(qevkit::TimePoint t) {
    // duration_cast truncates toward zero, so 1500.9 ms since the epoch is sent as 1500.
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

qevkit::TeamPresencePayload teamPresencePayload(const std::vector<qevkit::LiveSession>& sessions,
                                                qevkit::TimePoint capturedAt) {
    qevkit::TeamPresencePayload payload;
    payload.version = 1;
    payload.capturedAt = presenceMillisOf(capturedAt);
    payload.sessions.reserve(sessions.size());
    for (const auto& s : sessions) {
        // When the dirty count was not measured, filesTouched goes out as 0 and dirtyMeasured as
        // false, so the 0 is flagged rather than passed off as a count.
        payload.sessions.push_back({.id = s.id,
                                    .project = s.project,
                                    .branch = s.branch,
                                    .surface = s.surface,
                                    .lastActivity = presenceMillisOf(s.lastActivity),
                                    .role = s.lastRole,
                                    .filesTouched = s.dirtyUnmeasured ? 0 : s.filesTouched,
                                    .isActive = s.isActive,
                                    .dirtyMeasured = !s.dirtyUnmeasured});
    }
    return payload;
}

}  // namespace vantorel
