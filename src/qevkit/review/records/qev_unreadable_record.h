#pragma once
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// A record file a scan listed but could not take as a review: the user is
// told it is there and why it was not read, never shown nothing.
struct QevUnreadableRecord {
    enum class Reason {
        notARegularFile,  // a link or special file took the record's name
        tooLarge,         // past the record size cap
        unreadable,       // the system refused the read (`error`)
        notAJsonObject,   // bytes that are not a JSON object
    };
    std::string path;
    Reason reason = Reason::notAJsonObject;
    int error = 0;                      // errno, for `unreadable`
    std::optional<TimePoint> modified;  // as listed
    bool operator==(const QevUnreadableRecord&) const = default;
};

}  // namespace qevkit
