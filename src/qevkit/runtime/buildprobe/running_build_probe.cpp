/*
 * Reads the running executable's identity at launch and compares it later with the file at the
 * same path, using Linux /proc files and stat. `captureLaunchSnapshot` stores the first successful
 * snapshot together with the path it came from. `currentReading` examines that path again and
 * hands everything to `BuildFreshness::reading` for the verdict. The System hooks supply the path
 * and the start time, so either can be replaced; an empty hook reads as unavailable.
 */
#include "qevkit/runtime/buildprobe/running_build_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "qevkit/foundation/core/file_time.h"

namespace qevkit {

namespace {

std::optional<std::string> readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buffer[4096];
    // A short final read fails the stream but still leaves bytes in gcount, which the second test
    // keeps. Anything past 64 KiB gives none rather than a partial text.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > 64 * 1024) return std::nullopt;
    }
    return text;
}

}  // namespace

RunningBuildProbe::RunningBuildProbe(Versions running) : RunningBuildProbe(std::move(running), System{}) {}

RunningBuildProbe::RunningBuildProbe(Versions running, System system)
    : running_(std::move(running)), system_(std::move(system)) {}

std::optional<BuildLaunchSnapshot> RunningBuildProbe::captureLaunchSnapshot(TimePoint now) {
    const std::optional<std::string> path = system_.executablePath ? system_.executablePath() : std::nullopt;
    // Without a path no new snapshot can be made, but one kept earlier is still returned.
    if (!path) {
        std::lock_guard lock(mutex_);
        if (capture_) return capture_->first;
        return std::nullopt;
    }
    std::optional<BuildDiskImage> image = diskImage(*path);
    // The stat runs before the lock and the capture is checked again under it, so when two calls
    // race, the first to store wins and the other returns that one.
    std::lock_guard lock(mutex_);
    if (capture_) return capture_->first;
    if (!image) return std::nullopt;
    BuildLaunchSnapshot snapshot{now, image->identity, running_.shortVersion, running_.buildVersion};
    capture_.emplace(std::move(snapshot), *path);
    return capture_->first;
}

BuildFreshnessReading RunningBuildProbe::currentReading() const {
    // The capture is copied under the lock and the file is examined afterwards, so a slow stat
    // never holds the lock. With no capture, snapshot and disk stay empty and the reading reports
    // no snapshot.
    std::optional<std::pair<BuildLaunchSnapshot, std::string>> capture;
    {
        std::lock_guard lock(mutex_);
        capture = capture_;
    }
    std::optional<BuildLaunchSnapshot> snapshot;
    std::optional<BuildDiskImage> disk;
    if (capture) {
        snapshot = capture->first;
        disk = diskImage(capture->second);
    }
    const std::optional<TimePoint> started = system_.startedAt ? system_.startedAt() : std::nullopt;
    return BuildFreshness::reading(snapshot, disk, started);
}

std::optional<BuildDiskImage> RunningBuildProbe::diskImage(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    BuildDiskImage image;
    // Device and inode together identify the file, so a replacement at the same path reads as a
    // different identity.
    image.identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    // Whole seconds; a time the clock cannot hold saturates.
    image.modifiedAt = timePointOf(timespec{info.st_mtim.tv_sec, 0});
    return image;
}

std::optional<unsigned long long> RunningBuildProbe::processStartTicks(pid_t pid) {
    const std::optional<std::string> stat = readSmallFile("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return std::nullopt;
    // The command name is in parentheses and may hold spaces or ")": the
    // fields after it start after its last ")".
    const std::size_t close = stat->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat->substr(close + 1));
    std::string field;
    // State is field 3; start time is field 22.
    for (int index = 3; index <= 22; ++index) {
        if (!(fields >> field)) return std::nullopt;
        if (index == 22) {
            try {
                return std::stoull(field);
            } catch (...) {
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

std::optional<TimePoint> RunningBuildProbe::bootTime() {
    const std::optional<std::string> proc = readSmallFile("/proc/stat");
    if (!proc) return std::nullopt;
    // Requiring the leading newline matches "btime" only at the start of a line. The +7 skips that
    // newline and "btime ", and stoll stops at the end of the line.
    const std::size_t at = proc->find("\nbtime ");
    if (at == std::string::npos) return std::nullopt;
    long long bootSeconds = 0;
    try {
        bootSeconds = std::stoll(proc->substr(at + 7));
    } catch (...) {
        return std::nullopt;
    }
    if (bootSeconds < 1) return std::nullopt;
    return TimePoint{std::chrono::seconds{bootSeconds}};
}

std::optional<TimePoint> RunningBuildProbe::processStartedAt(pid_t pid) {
    const std::optional<unsigned long long> startTicks = processStartTicks(pid);
    if (!startTicks) return std::nullopt;
    const std::optional<TimePoint> boot = bootTime();
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!boot || ticksPerSecond <= 0) return std::nullopt;
    // Example: 12345 ticks at 100 ticks per second is 123.45s after boot.
    const auto sinceBoot = std::chrono::duration<double>(static_cast<double>(*startTicks) / ticksPerSecond);
    return *boot + std::chrono::duration_cast<TimePoint::duration>(sinceBoot);
}

std::optional<std::string> RunningBuildProbe::selfExecutablePath() {
    char buffer[4096];
    // readlink does not terminate the text, so the length it returns sets the string's size.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace qevkit
