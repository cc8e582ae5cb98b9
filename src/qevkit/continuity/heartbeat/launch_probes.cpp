/*
 * Builds the probes that read the running Linux machine: procfs files, kill with signal 0, and
 * getpid.
 */
#include "qevkit/continuity/heartbeat/launch_probes.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/runtime/buildprobe/running_build_probe.h"

namespace qevkit {

LaunchProbes LaunchProbes::system() {
    LaunchProbes probes;
    probes.bootTime = [] { return RunningBuildProbe::bootTime(); };
    probes.bootId = []() -> std::optional<std::string> {
        // A kernel file: its size reads as 0, so it is read to its end.
        std::ifstream in("/proc/sys/kernel/random/boot_id");
        std::string line;
        // An unreadable file or an empty line gives no boot id, as does a line that is only
        // whitespace once trimmed.
        if (!in || !std::getline(in, line)) return std::nullopt;
        std::string id(trimmedOf(line));
        if (id.empty()) return std::nullopt;
        return id;
    };
    probes.presence = [](std::int32_t pid) {
        // Pids below 1 are refused before kill, because POSIX kill with 0 or a negative pid
        // addresses a process group, not one process.
        if (pid < 1) return Presence::gone;
        // EPERM means the process exists but belongs to someone else, so it still counts as alive.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) return Presence::alive;
        return Presence::gone;
    };
    probes.startTicks = [](std::int32_t pid) -> std::optional<std::uint64_t> {
        if (pid < 1) return std::nullopt;
        auto ticks = RunningBuildProbe::processStartTicks(static_cast<pid_t>(pid));
        if (!ticks) return std::nullopt;
        return static_cast<std::uint64_t>(*ticks);
    };
    probes.ownPid = [] { return static_cast<std::int32_t>(::getpid()); };
    return probes;
}

}  // namespace qevkit
