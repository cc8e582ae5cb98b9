#pragma once
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/lanes/bus/lane_message.h"

namespace vantorel {

// The lane bus as the hub publishes it: the unread messages of the last
// applied read (newest first), their number, and why the last done mark
// was not saved. Each setter signals only when the value changed.
class LaneBusState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::vector<qevkit::LaneMessage>& laneBusMessages() const { return messages_; }
    std::size_t laneBusUnreadCount() const { return unreadCount_; }
    const std::optional<std::string>& laneBusDoneNotSaved() const { return doneNotSaved_; }

    bool setLaneBusMessages(std::vector<qevkit::LaneMessage> messages);
    bool setLaneBusUnreadCount(std::size_t count);
    bool setLaneBusDoneNotSaved(std::optional<std::string> reason);

signals:
    void laneBusMessagesChanged();
    void laneBusUnreadCountChanged();
    void laneBusDoneNotSavedChanged();

private:
    std::vector<qevkit::LaneMessage> messages_;
    std::size_t unreadCount_ = 0;
    std::optional<std::string> doneNotSaved_;
};

}  // namespace vantorel
