#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ivukit/chat/places/ivu_place_action.h"
#include "qevkit/foundation/core/scheduler.h"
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
// the review-notify drain started, the main window's routes opened on the
// assistant's word (the route shown, then `bringForward`), the decisions
// and the bylaw's reach for its facts, the plain lookup, and the explicit
// words' fetch from the configured team cloud.
IvuConsoleAttachment ivuConsoleAttachment(AppState& state, std::function<void()> bringForward);

// A review notice's plain facts: the review by its id among those the state
// published, its worst finding, explained by the review's sidecar (read on
// the state's pool). None for an unknown review, one without findings, or a
// finding the sidecar does not explain.
IvuConsoleAttachment::PlainLookup ivuPlainLookup(AppState& state);

// The chat's place opener: places resolved among the findings of the
// published reviews and of the roots only the shared watch list names,
// opened through the application's finding opening. `gui` is the GUI
// thread's scheduler.
ivukit::IvuPlaceOpener ivuConsolePlaceOpener(AppState& state, std::shared_ptr<IvuLiveContext> context,
                                             std::shared_ptr<qevkit::Scheduler> gui);

// The review-notify drain's hand-over: each banner posted becomes a drop.
std::function<void(const qevkit::QevNotifyQueue::Item&)> ivuDropHandOver(IvuHost& host);
// Each new lane-bus message the hub finds: its sender, to the assistant.
void tellIvuHostOfLaneMessages(HubNeighbours& neighbours, IvuHost& host);

// Each project's review-state word as the assistant's facts give it, for the
// engine form's project list; any thread.
std::function<std::map<std::string, std::string>()> ivuEngineStateWords(std::shared_ptr<IvuLiveContext> context);

// Keeps the assistant's fact source on the reviews and watch roots the state
// publishes, now and after each change.
void feedIvuLiveContext(AppState& state, const std::shared_ptr<IvuLiveContext>& context);

}  // namespace vantorel
