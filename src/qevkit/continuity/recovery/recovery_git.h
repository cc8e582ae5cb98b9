#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qevkit {

class ProcessRunning;

// One read-only git command in a worktree: its standard output, or none
// when git could not start, ran past its time-out or failed. Every run is
// GitCommand's, so a snapshot never takes an agent's index lock and the
// worktree's own configuration never names a program for git to run.
struct RecoveryGit {
    using Run =
        std::function<std::optional<std::string>(const std::vector<std::string>& command, const std::string& worktree)>;

    static constexpr double kTimeoutSeconds = 10;

    // `executable` through `runner` (which must outlive the function).
    static Run through(const ProcessRunning& runner, std::string executable = "/usr/bin/git",
                       double timeoutSeconds = kTimeoutSeconds);
    // The whole argument list of one run (without the filter drivers a
    // status switches off, which depend on the repository).
    static std::vector<std::string> arguments(const std::vector<std::string>& command, const std::string& worktree);
};

}  // namespace qevkit
