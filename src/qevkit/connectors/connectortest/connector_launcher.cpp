#include "qevkit/connectors/connectortest/connector_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

namespace qevkit {

namespace {

using LauncherClock = std::chrono::steady_clock;

constexpr auto kLauncherPoll = std::chrono::milliseconds(10);
constexpr auto kLauncherKillGrace = std::chrono::seconds(1);

// The child's status when it has ended; none while it runs.
std::optional<int> launcherChildEnded(pid_t pid, bool block) {
    int status = 0;
    for (;;) {
        const pid_t rc = ::waitpid(pid, &status, block ? 0 : WNOHANG);
        if (rc == pid) break;
        if (rc == 0) return std::nullopt;
        if (errno == EINTR) continue;
        return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return WTERMSIG(status);
    return -1;
}

}  // namespace

bool ConnectorLauncher::startable(const std::string& executable) {
    if (executable == shell) return true;
    if (executable != vscodeCLI) return false;
    struct stat st {};
    return ::lstat(executable.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(executable.c_str(), X_OK) == 0;
}

ConnectorLaunchResult ConnectorLauncher::launch(const std::string& executable,
                                                const std::vector<std::string>& arguments,
                                                const std::map<std::string, std::string>& environment,
                                                double timeoutSeconds) {
    ConnectorLaunchResult result;
    if (!startable(executable)) return result;

    std::vector<std::string> argv{executable};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp;
    envp.reserve(environment.size());
    for (const auto& [name, value] : environment) envp.push_back(name + "=" + value);
    std::vector<char*> argvPointers;
    for (std::string& a : argv) argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    std::vector<char*> envpPointers;
    for (std::string& e : envp) envpPointers.push_back(e.data());
    envpPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attr);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    ::posix_spawnattr_setpgroup(&attr, 0);
    ::posix_spawnattr_setsigmask(&attr, &noSignals);
    ::posix_spawnattr_setsigdefault(&attr, &allSignals);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, executable.c_str(), &actions, &attr, argvPointers.data(), envpPointers.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
    if (rc != 0) return result;
    result.launched = true;

    const double seconds = std::isfinite(timeoutSeconds) ? std::clamp(timeoutSeconds, 0.0, 1e6) : 1e6;
    const auto deadline = LauncherClock::now() +
                          std::chrono::duration_cast<LauncherClock::duration>(std::chrono::duration<double>(seconds));
    std::optional<int> status;
    while (!(status = launcherChildEnded(pid, false))) {
        if (LauncherClock::now() >= deadline) break;
        std::this_thread::sleep_for(kLauncherPoll);
    }
    if (!status) {
        result.timedOut = true;
        ::kill(-pid, SIGTERM);
        const auto killAt = LauncherClock::now() + kLauncherKillGrace;
        while (!(status = launcherChildEnded(pid, false)) && LauncherClock::now() < killAt)
            std::this_thread::sleep_for(kLauncherPoll);
        if (!status) {
            ::kill(-pid, SIGKILL);
            status = launcherChildEnded(pid, true);
        }
    }
    result.exitCode = *status;
    return result;
}

}  // namespace qevkit
