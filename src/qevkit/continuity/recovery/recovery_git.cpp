/*
 * Wraps GitCommand for recovery snapshots. through returns a function that captures the runner by
 * reference and reduces launch failures, time-outs and nonzero exits to no output. arguments shows
 * the request built with the default executable and time-out.
 */
#include "qevkit/continuity/recovery/recovery_git.h"

#include "qevkit/foundation/process/git_command.h"
#include "qevkit/foundation/process/process_runner.h"

namespace qevkit {

std::vector<std::string> RecoveryGit::arguments(const std::vector<std::string>& command, const std::string& worktree) {
    return GitCommand::request(GitCommand::kExecutable, worktree, command, kTimeoutSeconds).arguments;
}

RecoveryGit::Run RecoveryGit::through(const ProcessRunning& runner, std::string executable, double timeoutSeconds) {
    return [&runner, executable = std::move(executable), timeoutSeconds](
               const std::vector<std::string>& command, const std::string& worktree) -> std::optional<std::string> {
        const ProcessResult result = GitCommand::run(runner, executable, worktree, command, timeoutSeconds);
        // Any output from a failed run is discarded along with it.
        if (result.launchFailed || result.timedOut || result.exitCode != 0) return std::nullopt;
        return result.stdoutText;
    };
}

}  // namespace qevkit
