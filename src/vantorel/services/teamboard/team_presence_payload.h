#pragma once
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/sessions/live_session.h"
#include "qevkit/team/cloud/team_presence.h"

namespace vantorel {

// What this computer publishes of its live sessions: every session, in
// order, with no path, file name or transcript; unmeasured dirty files are
// sent as 0 and marked unmeasured.
qevkit::TeamPresencePayload teamPresencePayload(const std::vector<qevkit::LiveSession>& sessions,
                                                qevkit::TimePoint capturedAt);

}  // namespace vantorel
