#include "qevkit/continuity/recovery/recovery_git.h"

#include "qevkit/foundation/process/process_runner.h"

namespace qevkit {

std::vector<std::string> RecoveryGit::arguments(const std::vector<std::string>& command, const std::string& worktree) {
    std::vector<std::string> out{"--no-optional-locks", "-c", "core.fsmonitor=false", "-C", worktree};
    out.insert(out.end(), command.begin(), command.end());
    return out;
}

RecoveryGit::Run RecoveryGit::through(const ProcessRunning& runner, std::string executable, double timeoutSeconds) {
    return [&runner, executable = std::move(executable), timeoutSeconds](
               const std::vector<std::string>& command, const std::string& worktree) -> std::optional<std::string> {
        ProcessRequest request;
        request.executable = executable;
        request.arguments = arguments(command, worktree);
        request.timeout = timeoutSeconds;
        request.extraPath = {"/usr/local/bin", "/usr/bin", "/bin"};
        request.extraEnv = {{"GIT_OPTIONAL_LOCKS", "0"}, {"LC_ALL", "C"}};
        const ProcessResult result = runner.run(request);
        if (result.launchFailed || result.timedOut || result.exitCode != 0) return std::nullopt;
        return result.stdoutText;
    };
}

}  // namespace qevkit
