/*
 * start spawns the child and gives its output to one detached thread and the wait for its exit to
 * another. These threads and the object share one mutex-guarded Shared record through shared_ptr,
 * so the threads may outlive the object. send writes to the input descriptor held in Shared, which
 * the reaper closes once the child exits, and terminate, pid and exitStatus read the pid and
 * status recorded there.
 */
#include "ivukit/voice/sidecar/ivu_sidecar_process.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "ivukit/voice/sidecar/ivu_child_lines.h"
#include "qevkit/foundation/process/child_spawn.h"

namespace ivukit {

// pid and input are -1 before start; input returns to -1 once the reaper closes it, after which
// send fails.
struct IvuSidecarProcess::Shared {
    mutable std::mutex mutex;
    std::condition_variable outputEnded;
    pid_t pid = -1;
    int input = -1;  // the write end of the child's standard input
    bool running = false;
    bool eof = false;
    std::optional<std::int32_t> status;
};

namespace {

// A regular file only; a directory at the path counts as missing.
bool sidecarFileIsThere(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void readSidecarOutput(int fd, std::shared_ptr<IvuSidecarProcess::Shared> shared,
                       std::shared_ptr<qevkit::Scheduler> scheduler, std::function<void(std::string)> onLine) {
    // Each line is moved into its own scheduler task, so the handler runs on the scheduler and not
    // on this thread.
    IvuChildLines::readToEnd(fd, [&](std::string line) {
        scheduler->post([onLine, line = std::move(line)]() mutable { onLine(std::move(line)); });
    });
    {
        // Set under the mutex so that the reaper's wait below sees it.
        std::lock_guard lock(shared->mutex);
        shared->eof = true;
    }
    shared->outputEnded.notify_all();
}

void reapSidecar(pid_t pid, std::shared_ptr<IvuSidecarProcess::Shared> shared,
                 std::shared_ptr<qevkit::Scheduler> scheduler, std::function<void()> onEnded) {
    // Blocks until the child exits.
    const std::int32_t status = qevkit::waitForChild(pid);
    {
        std::unique_lock lock(shared->mutex);
        shared->status = status;
        shared->running = false;
        if (shared->input >= 0) {
            ::close(shared->input);
            shared->input = -1;
        }
        // The last lines first; a grandchild holding the pipe does not hold us.
        shared->outputEnded.wait_for(lock, std::chrono::milliseconds(200), [&] { return shared->eof; });
    }
    // Posted only after the wait above, so a reader that reached end of output in time has already
    // posted its last line.
    scheduler->post(std::move(onEnded));
}

}  // namespace

IvuSidecarProcess::IvuSidecarProcess(IvuSidecarInstall install, std::string home,
                                     std::shared_ptr<qevkit::Scheduler> scheduler)
    : install_(std::move(install)),
      home_(std::move(home)),
      scheduler_(std::move(scheduler)),
      shared_(std::make_shared<Shared>()) {}

IvuSidecarProcess::~IvuSidecarProcess() = default;

std::optional<std::string> IvuSidecarProcess::start(Handlers handlers) {
    for (const std::string* path : {&install_.python, &install_.script})
        if (!sidecarFileIsThere(*path)) return "not installed: " + *path;

    qevkit::ChildLaunch launch;
    launch.executable = install_.python;
    launch.arguments = {install_.script, "--idle-seconds", std::to_string(install_.idleSeconds)};
    launch.environment = {"HOME=" + home_, "PATH=/usr/bin:/bin", "IVU_VOICE_MODEL_DIR=" + install_.modelDir};
    launch.input = qevkit::ChildStream::pipe;
    launch.output = qevkit::ChildStream::pipe;
    qevkit::ChildSpawned spawned = qevkit::spawnChild(launch);
    if (!spawned) return std::string("launch: ") + std::strerror(spawned.error);
    const pid_t pid = spawned.pid;
    {
        // Published before either thread starts, so a send or terminate made once start returns
        // sees the new child.
        std::lock_guard lock(shared_->mutex);
        shared_->pid = pid;
        shared_->input = spawned.input.release();
        shared_->running = true;
        shared_->status.reset();
    }
    std::thread(readSidecarOutput, spawned.output.release(), shared_, scheduler_, std::move(handlers.line)).detach();
    std::thread(reapSidecar, pid, shared_, scheduler_, std::move(handlers.ended)).detach();
    return std::nullopt;
}

bool IvuSidecarProcess::send(const std::string& line) {
    int fd;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->input < 0) return false;
        fd = ::dup(shared_->input);  // the reaper may close the original meanwhile
    }
    if (fd < 0) return false;
    const std::string bytes = line + "\n";
    // A sidecar that has just ended must not take us with it: SIGPIPE is
    // held back around the write, and one it raised is taken off again.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    std::size_t written = 0;
    // Loops over partial writes; a zero-byte write or any error other than EINTR stops it, and
    // true comes back only when every byte went out.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EPIPE) {
            // Zero timeout: only a signal that is already pending is taken, never waited for.
            const timespec zero{0, 0};
            sigtimedwait(&pipeSignal, nullptr, &zero);
        }
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(fd);
    return written == bytes.size();
}

// None until the reaper has stored the wait status.
std::optional<std::int32_t> IvuSidecarProcess::exitStatus() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->status;
}

// Sends SIGTERM only while the reaper has not yet seen an exit, and does not wait for the child to
// end.
void IvuSidecarProcess::terminate() {
    std::lock_guard lock(shared_->mutex);
    if (shared_->running && shared_->pid > 0) ::kill(shared_->pid, SIGTERM);
}

// -1 until the first start.
pid_t IvuSidecarProcess::pid() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->pid;
}

}  // namespace ivukit
