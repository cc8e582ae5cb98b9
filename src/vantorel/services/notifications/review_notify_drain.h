#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/notifications/queue/notify_item.h"

namespace vantorel {

struct HubNeighbours;
class DesktopNotifications;

// Wires the hub's review-notify drain to the desktop's notification server:
// banners may be delivered while the configuration's switch is on and the
// server has an owner; each pass drains the queue through the desk of the
// support folder, posts the digest when due and saves the desk's memory.
// The drain runs on a worker thread and waits there for each banner's
// answer. `notifications` must outlive the hub. Each banner posted is handed
// to `handToAssistant` too (from the worker thread), when given.
void installReviewNotifyDrain(HubNeighbours& neighbours, DesktopNotifications& notifications,
                              const std::string& supportFolder, std::shared_ptr<const qevkit::Clock> clock,
                              qevkit::QevNotifyQueue::LinkNormalizer normalize,
                              std::function<void(const qevkit::QevNotifyQueue::Item&)> handToAssistant = {});

}  // namespace vantorel
