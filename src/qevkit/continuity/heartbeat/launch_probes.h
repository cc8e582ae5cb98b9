#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// What the launch check asks of the machine, replaceable in tests.
struct LaunchProbes {
    enum class Presence { alive, gone };

    // The machine's boot time; none when it cannot be read.
    std::function<std::optional<TimePoint>()> bootTime;
    // The kernel's id of this boot; none when it cannot be read.
    std::function<std::optional<std::string>()> bootId;
    // Signal 0: alive when it succeeds or is refused for permission.
    std::function<Presence(std::int32_t pid)> presence;
    // A process's start in clock ticks after boot; none when unreadable.
    std::function<std::optional<std::uint64_t>(std::int32_t pid)> startTicks;
    std::function<std::int32_t()> ownPid;

    // /proc/stat "btime", /proc/sys/kernel/random/boot_id, kill(pid, 0),
    // /proc/<pid>/stat and getpid().
    static LaunchProbes system();
};

}  // namespace qevkit
