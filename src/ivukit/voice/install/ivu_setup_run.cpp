#include "ivukit/voice/install/ivu_setup_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ivukit/voice/sidecar/ivu_child_lines.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit::IvuSetupRun {
namespace {

struct SetupDrain {
    std::mutex mutex;
    std::condition_variable ended;
    bool eof = false;
};

std::string setupScriptName(const std::string& script) {
    const std::size_t slash = script.rfind('/');
    return slash == std::string::npos ? script : script.substr(slash + 1);
}

}  // namespace

void start(const std::string& script, const std::map<std::string, std::string>& environment,
           std::shared_ptr<qevkit::Scheduler> scheduler, std::function<void(std::string)> onLine,
           std::function<void(std::int32_t status)> onEnd) {
    const auto couldNotStart = [&] {
        std::string line =
            qevkit::L10n::shared().t("qev.ivu.voice.installCouldNotStart", {{"script", setupScriptName(script)}});
        scheduler->post([onLine, line] { onLine(line); });
        scheduler->post([onEnd] { onEnd(-1); });
    };
    if (::access(script.c_str(), R_OK) != 0) return couldNotStart();
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return couldNotStart();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::vector<std::string> argStrings{"/bin/bash", script};
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : environment) envStrings.push_back(name + "=" + value);
    std::vector<char*> argv = IvuChildLines::spawnList(argStrings);
    std::vector<char*> envp = IvuChildLines::spawnList(envStrings);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, "/bin/bash", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return couldNotStart();
    }
    auto drain = std::make_shared<SetupDrain>();
    // The lines stop reaching the caller once the end was told.
    auto told = std::make_shared<std::atomic<bool>>(false);
    std::thread([fd = out[0], drain, scheduler, onLine, told] {
        IvuChildLines::readToEnd(fd, [&](std::string line) {
            scheduler->post([onLine, told, line = std::move(line)] {
                if (!told->load()) onLine(line);
            });
        });
        {
            std::lock_guard lock(drain->mutex);
            drain->eof = true;
        }
        drain->ended.notify_all();
    }).detach();
    std::thread([pid, drain, scheduler, onEnd, told] {
        int raw = 0;
        while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {}
        std::int32_t status = -1;
        if (WIFEXITED(raw)) status = WEXITSTATUS(raw);
        if (WIFSIGNALED(raw)) status = WTERMSIG(raw);
        {
            std::unique_lock lock(drain->mutex);
            drain->ended.wait_for(lock, std::chrono::seconds(2), [&] { return drain->eof; });
        }
        scheduler->post([onEnd, told, status] {
            told->store(true);
            onEnd(status);
        });
    }).detach();
}

}  // namespace ivukit::IvuSetupRun
