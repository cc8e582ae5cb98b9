/*
 * Runs a setup script under bash with stderr merged into stdout, and delivers its output lines and
 * exit status through the scheduler. One detached thread reads lines and marks the end of output.
 * Another waits for the process, then waits up to two seconds for that mark before posting the
 * status. The shared told flag drops every line that runs after the end task, so no line reaches
 * onLine once onEnd has run.
 */
#include "ivukit/voice/install/ivu_setup_run.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ivukit/voice/sidecar/ivu_child_lines.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/process/child_spawn.h"

namespace ivukit::IvuSetupRun {
namespace {

struct SetupDrain {
    std::mutex mutex;
    std::condition_variable ended;
    bool eof = false;
};

std::string setupScriptName(const std::string& script) {
    const std::size_t slash = script.rfind('/');
    // "scripts/install.sh" gives "install.sh"; a name with no slash is used whole.
    return slash == std::string::npos ? script : script.substr(slash + 1);
}

}  // namespace

void start(const std::string& script, const std::map<std::string, std::string>& environment,
           std::shared_ptr<qevkit::Scheduler> scheduler, std::function<void(std::string)> onLine,
           std::function<void(std::int32_t status)> onEnd) {
    // Both callbacks are posted rather than called here, so even an immediate failure reaches the
    // caller on the scheduler, with status -1.
    const auto couldNotStart = [&] {
        std::string line =
            qevkit::L10n::shared().t("qev.ivu.voice.installCouldNotStart", {{"script", setupScriptName(script)}});
        scheduler->post([onLine, line] { onLine(line); });
        scheduler->post([onEnd] { onEnd(-1); });
    };
    // Only readability is checked, because bash reads the script and it need not be executable.
    if (::access(script.c_str(), R_OK) != 0) return couldNotStart();
    qevkit::ChildLaunch launch;
    launch.executable = "/bin/bash";
    launch.arguments = {script};
    for (const auto& [name, value] : environment) launch.environment.push_back(name + "=" + value);
    launch.output = qevkit::ChildStream::pipe;
    launch.error = qevkit::ChildStream::toOutput;
    qevkit::ChildSpawned spawned = qevkit::spawnChild(launch);
    if (!spawned) return couldNotStart();
    const pid_t pid = spawned.pid;
    auto drain = std::make_shared<SetupDrain>();
    // The lines stop reaching the caller once the end was told.
    auto told = std::make_shared<std::atomic<bool>>(false);
    // The output descriptor is released to the reader thread. Shared pointers keep drain and told
    // alive after start returns.
    std::thread([fd = spawned.output.release(), drain, scheduler, onLine, told] {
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
        const std::int32_t status = qevkit::waitForChild(pid);
        {
            std::unique_lock lock(drain->mutex);
            // Output still open after the child exits, for example held by a process it started,
            // delays the status by at most two seconds.
            drain->ended.wait_for(lock, std::chrono::seconds(2), [&] { return drain->eof; });
        }
        scheduler->post([onEnd, told, status] {
            told->store(true);
            onEnd(status);
        });
    }).detach();
}

}  // namespace ivukit::IvuSetupRun
