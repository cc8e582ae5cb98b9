#pragma once
#include <string>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// One unread message of the lane bus, the file mailbox between agent lanes.
struct LaneMessage {
    std::string id;
    std::string lane;
    std::string sender;
    std::string subject;
    TimePoint sentAt;
    std::string path;  // the message file
    bool operator==(const LaneMessage&) const = default;
};

}  // namespace qevkit
