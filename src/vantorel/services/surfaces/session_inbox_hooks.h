#pragma once
#include <memory>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/surfaces/inbox/session_inbox.h"

namespace vantorel {

struct HubNeighbours;

// Fills the hub's session-inbox hooks: a newly surfaced review is written
// into the global inbox, every watch root and the Grok sessions inside
// them; an acknowledgement marks those records consumed. `platforms` are the
// agent platforms' own rule files, when their writer is there.
void installSessionInbox(HubNeighbours& neighbours, const qevkit::AppPaths& paths,
                         std::shared_ptr<const qevkit::Clock> clock,
                         qevkit::QevSessionInject::PlatformSurfaces platforms = {});

}  // namespace vantorel
