#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "qevkit/runtime/buildprobe/build_freshness.h"

namespace qevkit {

// Is this running window still running the application that is on disk at
// its own path? At launch the application records a snapshot (the identity
// of its executable, its versions, the time); later readings compare it
// with the file now at that path and with the time the process started.
// It never reports fresh when it could not measure.
//
// The application owns one probe for the life of the process; the capture
// is set once, by the first successful `captureLaunchSnapshot`, and never
// replaced. Safe from any thread: the lock guards only the capture, and
// file and system reads happen outside it.
class RunningBuildProbe {
public:
    struct Versions {
        std::optional<std::string> shortVersion;
        std::optional<std::string> buildVersion;
    };
    // The machine's edge, replaceable in tests.
    struct System {
        // The running executable's path; none when it cannot be read.
        std::function<std::optional<std::string>()> executablePath = selfExecutablePath;
        // When this process started; none when it cannot be read.
        std::function<std::optional<TimePoint>()> startedAt = [] { return processStartedAt(::getpid()); };
    };

    // `running` are the versions this build was made with. An executable
    // file carries no version strings that can be read without running it,
    // so the file on disk has none.
    explicit RunningBuildProbe(Versions running);
    RunningBuildProbe(Versions running, System system);

    // Takes the launch snapshot and keeps the first one taken; the kept one
    // (none when none could be taken).
    std::optional<BuildLaunchSnapshot> captureLaunchSnapshot(TimePoint now);
    // The reading for this process now.
    BuildFreshnessReading currentReading() const;

    // The file at `path` (links followed); none when it cannot be examined.
    static std::optional<BuildDiskImage> diskImage(const std::string& path);
    // A process's start time: its start in clock ticks after boot
    // (/proc/<pid>/stat) added to the boot time (/proc/stat "btime").
    static std::optional<TimePoint> processStartedAt(pid_t pid);
    // The target of /proc/self/exe.
    static std::optional<std::string> selfExecutablePath();

private:
    Versions running_;
    System system_;
    mutable std::mutex mutex_;
    std::optional<std::pair<BuildLaunchSnapshot, std::string>> capture_;
};

}  // namespace qevkit
