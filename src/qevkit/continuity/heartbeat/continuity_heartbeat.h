#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// The whole content of the heartbeat file: one line of JSON with sorted
// keys, dates as seconds since 1970. Besides the boot time and pid, a beat
// records what makes the pid unique: its start in clock ticks after boot
// and the kernel's boot id. A pid alone proves nothing at the next launch,
// since pids are reused.
struct ContinuityHeartbeat {
    TimePoint kernBoottime;                   // "kern_boottime"
    std::int32_t vlPid = 0;                   // "vl_pid"
    TimePoint writtenAt;                      // "written_at"
    bool cleanQuit = false;                   // "clean_quit"
    std::optional<std::uint64_t> startTicks;  // "vl_start_ticks"
    std::optional<std::string> bootId;        // "boot_id"

    bool operator==(const ContinuityHeartbeat&) const = default;

    std::string encode() const;
    // The four first keys are required with their types; the two that tell
    // the process apart are read when present and well-formed.
    static std::optional<ContinuityHeartbeat> decode(std::string_view bytes);
};

}  // namespace qevkit
