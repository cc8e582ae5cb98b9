#pragma once
#include <memory>
#include <string>

#include "qevkit/foundation/core/clock.h"

namespace vantorel {

struct HubNeighbours;
class DesktopNotifications;

// Wires the hub's lane-bus announcements to the desktop's notification
// server: each new message goes through the desk of the support folder
// (the user's delivery, quiet hours and digest), and only a message the
// desk says to post now is shown. `notifications` must outlive the hub.
void installLaneBusBanners(HubNeighbours& neighbours, DesktopNotifications& notifications,
                           const std::string& supportFolder, std::shared_ptr<const qevkit::Clock> clock);

}  // namespace vantorel
