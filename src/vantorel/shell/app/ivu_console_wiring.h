#pragma once
#include <functional>
#include <memory>
#include <string>

#include "qevkit/notifications/queue/notify_item.h"
#include "vantorel/services/assistant/ivu_console_attachment.h"
#include "vantorel/services/assistant/ivu_host.h"
#include "vantorel/services/assistant/ivu_live_context.h"

namespace vantorel {

class AppState;
struct HubNeighbours;

// The account's login name, for keeping it out of what the assistant says.
std::string loginName();

// What the assistant's console receives of the application's state once:
// the review-notify drain started, and the main window's routes opened on
// the assistant's word (the route shown, then `bringForward`).
IvuConsoleAttachment ivuConsoleAttachment(AppState& state, std::function<void()> bringForward);

// The review-notify drain's hand-over: each banner posted becomes a drop.
std::function<void(const qevkit::QevNotifyQueue::Item&)> ivuDropHandOver(IvuHost& host);
// Each new lane-bus message the hub finds: its sender, to the assistant.
void tellIvuHostOfLaneMessages(HubNeighbours& neighbours, IvuHost& host);

// Keeps the assistant's fact source on the reviews and watch roots the state
// publishes, now and after each change.
void feedIvuLiveContext(AppState& state, const std::shared_ptr<IvuLiveContext>& context);

}  // namespace vantorel
