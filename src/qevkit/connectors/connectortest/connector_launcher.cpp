/*
 * Starts one of two allowed programs as a child, polls it every 10 ms until it ends or the
 * time-out passes, then moves from SIGTERM to SIGKILL on its process group. startable gates
 * launch, so a refused executable yields a result with launched false and exitCode left at -1. The
 * result records whether the child started, whether the time-out struck, and the status it ended
 * with.
 */
#include "qevkit/connectors/connectortest/connector_launcher.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "qevkit/foundation/process/child_spawn.h"

namespace qevkit {

namespace {

using LauncherClock = std::chrono::steady_clock;

// Poll interval for both waiting loops, so an ending child is noticed roughly one interval late at
// most.
constexpr auto kLauncherPoll = std::chrono::milliseconds(10);
constexpr auto kLauncherKillGrace = std::chrono::seconds(1);

}  // namespace

bool ConnectorLauncher::startable(const std::string& executable) {
    // Only exact string matches count: the shell is accepted with no file check, and any other
    // spelling, even of the same file, is refused.
    if (executable == shell) return true;
    if (executable != vscodeCLI) return false;
    struct stat st {};
    // lstat does not follow a link, so a symbolic link at the fixed place fails S_ISREG and is
    // refused.
    return ::lstat(executable.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(executable.c_str(), X_OK) == 0;
}

ConnectorLaunchResult ConnectorLauncher::launch(const std::string& executable,
                                                const std::vector<std::string>& arguments,
                                                const std::map<std::string, std::string>& environment,
                                                double timeoutSeconds) {
    ConnectorLaunchResult result;
    if (!startable(executable)) return result;

    ChildLaunch child;
    child.executable = executable;
    child.arguments = arguments;
    for (const auto& [name, value] : environment) child.environment.push_back(name + "=" + value);
    const ChildSpawned spawned = spawnChild(child);
    if (!spawned) return result;
    const pid_t pid = spawned.pid;
    result.launched = true;

    // A NaN or infinite time-out becomes 1e6 seconds and finite values are clamped to [0, 1e6];
    // with -5 the deadline is now, so the loop checks the child once and then times out.
    const double seconds = std::isfinite(timeoutSeconds) ? std::clamp(timeoutSeconds, 0.0, 1e6) : 1e6;
    const auto deadline = LauncherClock::now() +
                          std::chrono::duration_cast<LauncherClock::duration>(std::chrono::duration<double>(seconds));
    std::optional<int> status;
    while (!(status = childEndedNow(pid))) {
        if (LauncherClock::now() >= deadline) break;
        std::this_thread::sleep_for(kLauncherPoll);
    }
    // The negative pid in the kills below addresses the child's whole process group, reaching
    // anything the child started in it.
    if (!status) {
        result.timedOut = true;
        ::kill(-pid, SIGTERM);
        const auto killAt = LauncherClock::now() + kLauncherKillGrace;
        // Grace period after SIGTERM: the child is polled for up to one more second before it is
        // killed outright.
        while (!(status = childEndedNow(pid)) && LauncherClock::now() < killAt)
            std::this_thread::sleep_for(kLauncherPoll);
        // Only past the grace is the group killed and the status taken from waitForChild with no
        // further deadline.
        if (!status) {
            ::kill(-pid, SIGKILL);
            status = waitForChild(pid);
        }
    }
    // exitCode stays -1 only on the early returns above; once launched it carries the child's
    // status.
    result.exitCode = *status;
    return result;
}

}  // namespace qevkit
