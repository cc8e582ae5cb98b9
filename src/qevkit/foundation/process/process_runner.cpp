// The run half of ProcessRunner: one child under a time-out, both pipes
// drained while it runs; and a child started and left to run.
#include "qevkit/foundation/process/process_runner.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>
#include <thread>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/files/unique_fd.h"
#include "qevkit/foundation/process/child_environment.h"
#include "qevkit/foundation/process/child_spawn.h"

namespace qevkit {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How often the run looks at the clock and the child; the exit of the child
// and new output wake it sooner.
constexpr int kPollMilliseconds = 40;
// From the terminate request to the kill, and from the kill to giving up on
// pipes held open by a process that left the child's group.
constexpr auto kGrace = std::chrono::seconds(1);
// After the child has exited, how long a process it started may keep the
// pipes open before the run ends its group.
constexpr auto kPipeGrace = std::chrono::milliseconds(250);

ProcessResult refused(std::string reason) {
    ProcessResult result;
    result.stderrText = std::move(reason);
    result.exitCode = -1;
    result.launchFailed = true;
    return result;
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A descriptor that becomes readable when the child ends, so the run need
// not wait for the next tick; none when the kernel cannot give one.
UniqueFd exitNotifier(pid_t pid) {
#ifdef SYS_pidfd_open
    long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return UniqueFd(static_cast<int>(fd));
    }
#else
    (void)pid;
#endif
    return UniqueFd();
}

// Whether the child has ended, leaving it unreaped so that its process group
// id cannot be reused while the run may still signal the group.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    for (;;) {
        int rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (rc == 0) return info.si_pid == pid;
        if (errno != EINTR) return true;  // nothing left to wait for
    }
}

struct Stream {
    UniqueFd fd;
    std::string bytes;
};

// Reads what the pipe holds now; closes it at end of file.
void drain(Stream& s) {
    std::array<char, 65536> chunk;
    while (s.fd) {
        ssize_t n = ::read(s.fd.get(), chunk.data(), chunk.size());
        if (n > 0) {
            s.bytes.append(chunk.data(), static_cast<std::size_t>(n));
        } else if (n == 0) {
            s.fd.reset();
        } else if (errno == EINTR) {
            continue;
        } else {
            if (errno != EAGAIN && errno != EWOULDBLOCK) s.fd.reset();
            return;
        }
    }
}

// Writes what the pipe takes now; closes it when everything is written or
// the child no longer reads.
void feed(UniqueFd& fd, std::string_view& pending) {
    while (fd && !pending.empty()) {
        ssize_t n = ::write(fd.get(), pending.data(), pending.size());
        if (n > 0) {
            pending.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            fd.reset();
        }
    }
    if (pending.empty()) fd.reset();
}

// A write to a child that stopped reading raises SIGPIPE, which would end
// the application: the signal is held back in this thread while the run
// writes, and taken off again when a write raised it.
class BrokenPipeHeld {
public:
    BrokenPipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
        wasPending_ = isPending();
    }
    ~BrokenPipeHeld() {
        if (!wasPending_ && isPending()) {
            const timespec now{};
            while (::sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {}
        }
        ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    BrokenPipeHeld(const BrokenPipeHeld&) = delete;
    BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;

private:
    static bool isPending() {
        sigset_t pending;
        sigemptyset(&pending);
        return ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    sigset_t pipe_;
    sigset_t saved_;
    bool wasPending_ = false;
};

// The launch of `executable` with the request's arguments, folder and the
// child environment.
ChildLaunch launchOf(const std::string& executable, const ProcessRequest& request) {
    ChildLaunch launch;
    launch.executable = executable;
    launch.arguments = request.arguments;
    launch.environment = childEnvironment(processEnvironment(), request.extraPath, request.extraEnv);
    launch.cwd = request.cwd;
    return launch;
}

}  // namespace

ProcessRunner::ProcessRunner(AllowList allowList) : allow_(std::move(allowList)) {}

ProcessResult ProcessRunner::run(const ProcessRequest& request) const {
    if (!isAllowedExecutable(request.executable))
        return refused("blocked executable (allowlist): " + request.executable);
    const std::string executable = LexicalPath::standardize(request.executable, LexicalPath::userPath(allow_.home));
    if (!isExecutableFile(executable)) return refused("not executable: " + request.executable);

    ChildLaunch launch = launchOf(executable, request);
    launch.input = request.standardInput ? ChildStream::pipe : ChildStream::null;
    launch.output = ChildStream::pipe;
    launch.error = ChildStream::pipe;
    // Its own process group, so the time-out reaches whatever it started.
    launch.grouping = ChildGrouping::ownGroup;
    ChildSpawned spawned = spawnChild(launch);
    if (!spawned) return refused(std::string("launch failed: ") + strerror(spawned.error));
    const pid_t pid = spawned.pid;
    Stream out{std::move(spawned.output), {}};
    Stream err{std::move(spawned.errors), {}};
    UniqueFd inWrite = std::move(spawned.input);
    for (Stream* s : {&out, &err}) ::fcntl(s->fd.get(), F_SETFL, ::fcntl(s->fd.get(), F_GETFL) | O_NONBLOCK);
    std::optional<BrokenPipeHeld> brokenPipeHeld;
    std::string_view pendingInput;
    if (inWrite) {
        ::fcntl(inWrite.get(), F_SETFL, ::fcntl(inWrite.get(), F_GETFL) | O_NONBLOCK);
        brokenPipeHeld.emplace();
        pendingInput = *request.standardInput;
        feed(inWrite, pendingInput);
    }
    UniqueFd exited = exitNotifier(pid);

    const auto start = SteadyClock::now();
    const double timeoutSeconds = std::isfinite(request.timeout) ? std::max(0.0, request.timeout) : 1e9;
    const auto deadline = start + std::chrono::duration_cast<SteadyClock::duration>(
                                      std::chrono::duration<double>(std::min(timeoutSeconds, 1e9)));

    enum class Phase { running, draining, terminating, killed };
    Phase phase = Phase::running;
    SteadyClock::time_point phaseEnd{};
    bool ended = false;
    bool timedOut = false;

    for (;;) {
        if (!ended) ended = hasEnded(pid);
        if (ended && !out.fd && !err.fd) break;

        const auto now = SteadyClock::now();
        if (phase == Phase::running && ended) {
            // The child has exited but a process it started still holds a
            // pipe: a short wait for its last output, then the group is
            // ended. The child finished in time; its status stands.
            phase = Phase::draining;
            phaseEnd = now + kPipeGrace;
        } else if (phase == Phase::running && now >= deadline) {
            // The time-out passed with the child running.
            ::kill(-pid, SIGTERM);
            timedOut = true;
            phase = Phase::terminating;
            phaseEnd = now + kGrace;
        } else if (phase == Phase::draining && now >= phaseEnd) {
            ::kill(-pid, SIGTERM);
            phase = Phase::terminating;
            phaseEnd = now + kGrace;
        } else if (phase == Phase::terminating && now >= phaseEnd) {
            ::kill(-pid, SIGKILL);
            phase = Phase::killed;
            phaseEnd = now + kGrace;
        } else if (phase == Phase::killed && now >= phaseEnd) {
            break;  // only a process that left the group still holds a pipe
        }

        std::array<pollfd, 4> fds{};
        nfds_t count = 0;
        for (Stream* s : {&out, &err})
            if (s->fd) fds[count++] = {s->fd.get(), POLLIN, 0};
        if (!ended && exited) fds[count++] = {exited.get(), POLLIN, 0};
        if (inWrite) fds[count++] = {inWrite.get(), POLLOUT, 0};
        if (::poll(fds.data(), count, kPollMilliseconds) > 0) {
            drain(out);
            drain(err);
            feed(inWrite, pendingInput);
        }
    }
    inWrite.reset();

    ProcessResult result;
    result.exitCode = waitForChild(pid);
    result.stdoutText = repairedUtf8(out.bytes);
    result.stderrText = repairedUtf8(err.bytes);
    result.timedOut = timedOut;
    return result;
}

bool ProcessRunner::start(const ProcessRequest& request) const { return startWatched(request, {}); }

bool ProcessRunner::startWatched(const ProcessRequest& request, std::function<void(int status)> ended) const {
    if (!isAllowedExecutable(request.executable)) return false;
    const std::string executable = LexicalPath::standardize(request.executable, LexicalPath::userPath(allow_.home));
    if (!isExecutableFile(executable)) return false;

    ChildLaunch launch = launchOf(executable, request);
    // A session of its own: the program outlives nothing of ours and no
    // signal meant for our process group reaches it.
    launch.grouping = ChildGrouping::ownSession;
    const ChildSpawned spawned = spawnChild(launch);
    if (!spawned) return false;
    const pid_t pid = spawned.pid;
    std::thread([pid, ended = std::move(ended)] {
        const int status = waitForChild(pid, SignalEnd::shellStatus);
        if (ended && status >= 0) ended(status);
    }).detach();
    return true;
}

}  // namespace qevkit
