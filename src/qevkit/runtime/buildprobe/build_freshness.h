#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The identity of one executable file as the file system reports it. A
// rebuild or reinstall that replaces the file gives a new inode, even when
// the path and the version strings stay the same.
struct BuildImageIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const BuildImageIdentity&) const = default;
};

// Taken once at launch.
struct BuildLaunchSnapshot {
    TimePoint capturedAt;
    BuildImageIdentity identity;
    std::optional<std::string> shortVersion;
    std::optional<std::string> buildVersion;
    bool operator==(const BuildLaunchSnapshot&) const = default;
};

// The file that lies at the launch path now.
struct BuildDiskImage {
    BuildImageIdentity identity;
    std::optional<TimePoint> modifiedAt;  // whole seconds
    std::optional<std::string> shortVersion;
    std::optional<std::string> buildVersion;
    bool operator==(const BuildDiskImage&) const = default;
};

enum class BuildFreshnessVerdict { ok, stale, notRunning, unreadable };
inline constexpr EnumName<BuildFreshnessVerdict> kBuildFreshnessVerdictNames[] = {
    {BuildFreshnessVerdict::ok, "OK"},
    {BuildFreshnessVerdict::stale, "STALE"},
    {BuildFreshnessVerdict::notRunning, "NOT_RUNNING"},
    {BuildFreshnessVerdict::unreadable, "UNREADABLE"},
};
constexpr std::span<const EnumName<BuildFreshnessVerdict>> enumNames(BuildFreshnessVerdict) {
    return kBuildFreshnessVerdictNames;
}
static_assert(isNameTable(kBuildFreshnessVerdictNames));

// Who measured: a reading the running application took of itself, or an
// outside detector looking at a path.
struct BuildFreshnessSource {
    enum class Kind { inProcess, detector };
    Kind kind = Kind::inProcess;
    std::string path;  // for `detector`
    static BuildFreshnessSource inProcess() { return {}; }
    static BuildFreshnessSource detector(std::string path) { return {Kind::detector, std::move(path)}; }
    bool operator==(const BuildFreshnessSource&) const = default;
};

struct BuildFreshnessReading {
    BuildFreshnessVerdict verdict = BuildFreshnessVerdict::unreadable;
    BuildFreshnessSource source;
    std::optional<std::string> runningShortVersion;
    std::optional<std::string> runningBuildVersion;
    std::optional<std::string> diskShortVersion;
    std::optional<std::string> diskBuildVersion;
    std::optional<TimePoint> launchedAt;
    std::optional<TimePoint> diskModifiedAt;
    std::optional<std::string> reason;  // for `unreadable` and `stale`
    bool operator==(const BuildFreshnessReading&) const = default;
};

namespace BuildFreshness {

// A snapshot taken later than this after the process started describes the
// file as it is now, not the image being run.
inline constexpr std::chrono::seconds kLaunchWindow{30};

// The verdict rules: a pure function of its inputs. Only the file's identity
// decides; the version strings take no part.
BuildFreshnessReading reading(const std::optional<BuildLaunchSnapshot>& snapshot,
                              const std::optional<BuildDiskImage>& disk, std::optional<TimePoint> processStartedAt);

}  // namespace BuildFreshness

}  // namespace qevkit
