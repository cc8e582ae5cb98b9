#include "ivukit/voice/sidecar/ivu_sidecar_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "ivukit/voice/sidecar/ivu_child_lines.h"

namespace ivukit {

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

bool sidecarFileIsThere(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void readSidecarOutput(int fd, std::shared_ptr<IvuSidecarProcess::Shared> shared,
                       std::shared_ptr<qevkit::Scheduler> scheduler, std::function<void(std::string)> onLine) {
    IvuChildLines::readToEnd(fd, [&](std::string line) {
        scheduler->post([onLine, line = std::move(line)]() mutable { onLine(std::move(line)); });
    });
    {
        std::lock_guard lock(shared->mutex);
        shared->eof = true;
    }
    shared->outputEnded.notify_all();
}

void reapSidecar(pid_t pid, std::shared_ptr<IvuSidecarProcess::Shared> shared,
                 std::shared_ptr<qevkit::Scheduler> scheduler, std::function<void()> onEnded) {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {}
    std::int32_t status = -1;
    if (WIFEXITED(raw)) status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) status = WTERMSIG(raw);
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

    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return std::string("pipe: ") + std::strerror(errno);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const std::string idle = std::to_string(install_.idleSeconds);
    std::vector<std::string> argStrings{install_.python, install_.script, "--idle-seconds", idle};
    std::vector<std::string> envStrings{"HOME=" + home_, "PATH=/usr/bin:/bin",
                                        "IVU_VOICE_MODEL_DIR=" + install_.modelDir};
    std::vector<char*> argv = IvuChildLines::spawnList(argStrings);
    std::vector<char*> envp = IvuChildLines::spawnList(envStrings);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, install_.python.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return std::string("launch: ") + std::strerror(spawned);
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pid = pid;
        shared_->input = in[1];
        shared_->running = true;
        shared_->status.reset();
    }
    std::thread(readSidecarOutput, out[0], shared_, scheduler_, std::move(handlers.line)).detach();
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
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EPIPE) {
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

std::optional<std::int32_t> IvuSidecarProcess::exitStatus() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->status;
}

void IvuSidecarProcess::terminate() {
    std::lock_guard lock(shared_->mutex);
    if (shared_->running && shared_->pid > 0) ::kill(shared_->pid, SIGTERM);
}

pid_t IvuSidecarProcess::pid() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->pid;
}

}  // namespace ivukit
