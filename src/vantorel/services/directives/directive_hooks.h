#pragma once
#include <memory>
#include <string>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/clock.h"

namespace vantorel {

struct HubNeighbours;
class DesktopNotifications;

// Autonomous direction after every review scan: each new review's
// directives are issued under ~/.tessary/lane-bus, then the loud ones are
// announced once through the notification desk and the desktop's server.
// Sets the hub's `afterScan` (run on the worker pool) and `lastDirection`.
// `notifications` must outlive the hub.
void installDirectives(HubNeighbours& neighbours, const qevkit::AppPaths& paths, DesktopNotifications& notifications,
                       std::shared_ptr<const qevkit::Clock> clock);

}  // namespace vantorel
