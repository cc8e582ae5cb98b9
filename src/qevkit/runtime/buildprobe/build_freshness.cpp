/*
 * Turns a launch snapshot, the file now at the launch path and the process start time into a
 * verdict with a reason. The checks run in a fixed order and the first that fails decides: a
 * missing snapshot is reported before a missing start time, and both before a missing file. A
 * reading is stale only when every input is present, the snapshot falls inside the launch window
 * and the file identities differ. This function never yields notRunning.
 */
#include "qevkit/runtime/buildprobe/build_freshness.h"

#include <cmath>

namespace qevkit::BuildFreshness {

BuildFreshnessReading reading(const std::optional<BuildLaunchSnapshot>& snapshot,
                              const std::optional<BuildDiskImage>& disk, std::optional<TimePoint> processStartedAt) {
    // Versions and dates are filled in before any check, so even an unreadable reading shows
    // whatever was found.
    BuildFreshnessReading r;
    r.source = BuildFreshnessSource::inProcess();
    r.launchedAt = processStartedAt;
    if (disk) {
        r.diskShortVersion = disk->shortVersion;
        r.diskBuildVersion = disk->buildVersion;
        r.diskModifiedAt = disk->modifiedAt;
    }
    if (snapshot) {
        r.runningShortVersion = snapshot->shortVersion;
        r.runningBuildVersion = snapshot->buildVersion;
    }
    auto verdict = [&](BuildFreshnessVerdict v, std::optional<std::string> reason) {
        r.verdict = v;
        r.reason = std::move(reason);
        return r;
    };
    if (!snapshot)
        return verdict(BuildFreshnessVerdict::unreadable,
                       "this build recorded no launch snapshot, so it has nothing to compare");
    if (!processStartedAt)
        return verdict(BuildFreshnessVerdict::unreadable,
                       "this process's start time could not be read, so the snapshot could not be shown to be a "
                       "launch snapshot");
    // Whole seconds, truncated toward zero: the kernel gives the start time
    // in clock ticks after a boot time of whole seconds, so a snapshot taken
    // at once may read a fraction of a second "before" the start.
    const double after = std::chrono::duration<double>(snapshot->capturedAt - *processStartedAt).count();
    const auto whole = static_cast<std::int64_t>(std::trunc(after));
    // Example: a snapshot 0.4s before the start truncates to 0 and passes; 30.9s truncates to 30
    // and passes; 31.2s gives 31, past the 30s window, and is unreadable.
    if (whole < 0 || whole > kLaunchWindow.count())
        return verdict(BuildFreshnessVerdict::unreadable,
                       "the snapshot was taken " + std::to_string(whole) +
                           "s after launch, so it describes the file as it is now rather than the image this window "
                           "is running");
    if (!disk)
        return verdict(BuildFreshnessVerdict::unreadable,
                       "there is no application at this window's own path any more, so no comparison could be made");
    if (snapshot->identity != disk->identity)
        return verdict(BuildFreshnessVerdict::stale,
                       "the file at this window's path is not the file this window is running");
    return verdict(BuildFreshnessVerdict::ok, std::nullopt);
}

}  // namespace qevkit::BuildFreshness
