#pragma once
#include <cstdint>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// Size and modification time of an agent's file: what says it is unchanged.
struct TranscriptFileStamp {
    std::uint64_t size = 0;
    TimePoint mtime;  // nanosecond precision, as the file status gives it

    bool operator==(const TranscriptFileStamp&) const = default;
};

}  // namespace qevkit
