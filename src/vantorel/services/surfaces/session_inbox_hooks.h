#pragma once
#include <memory>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/surfaces/inbox/session_inbox.h"

namespace vantorel {

struct HubNeighbours;

// Fills the hub's session-inbox hooks: a newly surfaced review is written
// into the global inbox, every watch root and the Grok sessions inside
// them; an acknowledgement marks those records consumed. `platforms` are the
// agent platforms' own rule files.
void installSessionInbox(HubNeighbours& neighbours, const qevkit::QevSessionInject::Places& places,
                         std::shared_ptr<const qevkit::Clock> clock,
                         qevkit::QevSessionInject::PlatformSurfaces platforms);

// The platform table's adapters: every one detected in a root takes the
// findings, and gives them back on acknowledgement.
qevkit::QevSessionInject::PlatformSurfaces agentPlatformSurfaces();

}  // namespace vantorel
