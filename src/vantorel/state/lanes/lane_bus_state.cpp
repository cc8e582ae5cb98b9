/*
 * Each lane-bus setter returns whether it stored a new value and has its own signal, so a caller
 * applying a read can tell which of messages, count and done-not-saved reason moved.
 */
#include "vantorel/state/lanes/lane_bus_state.h"

namespace vantorel {

bool LaneBusState::setLaneBusMessages(std::vector<qevkit::LaneMessage> messages) {
    if (messages == messages_) return false;
    messages_ = std::move(messages);
    emit laneBusMessagesChanged();
    return true;
}

bool LaneBusState::setLaneBusUnreadCount(std::size_t count) {
    if (count == unreadCount_) return false;
    unreadCount_ = count;
    emit laneBusUnreadCountChanged();
    return true;
}

bool LaneBusState::setLaneBusDoneNotSaved(std::optional<std::string> reason) {
    if (reason == doneNotSaved_) return false;
    doneNotSaved_ = std::move(reason);
    emit laneBusDoneNotSavedChanged();
    return true;
}

}  // namespace vantorel
