#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// One message of the lane bus, the file mailbox between agent lanes. All but
// the body is carried by the file's name: "yyyyMMdd-HHmm-<sender>-<subject
// slug>.md", lying in the folder of the lane it is addressed to.
struct LaneMessage {
    std::string id;  // "<lane>/<file name>"
    std::string lane;
    std::string sender;
    std::string subject;  // the slug with its hyphens read as spaces
    TimePoint sentAt;
    std::string path;  // the message file
    bool isDone = false;
    bool operator==(const LaneMessage&) const = default;

    // The message a file name stands for, or none when the name is not a
    // message name. `knownLanes` are the senders tried first (longest first,
    // with this application's own name); `parsedAt` is the sending time of a
    // stamp that names no real minute.
    static std::optional<LaneMessage> parse(std::string_view fileName, const std::string& lane, std::string path,
                                            bool isDone, const std::vector<std::string>& knownLanes,
                                            TimePoint parsedAt);
};

}  // namespace qevkit
