// The run half of ProcessRunner: one child under a time-out, both pipes
// drained while it runs; and a child started and left to run.
#include "qevkit/foundation/process/process_runner.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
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

int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return WTERMSIG(status);
    return -1;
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

class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Default signal handling and an empty mask, whatever the application
    // ignores or blocks; `flags` adds how the child is grouped.
    void defaultSignals(short flags) {
        sigset_t noSignals;
        sigset_t allSignals;
        sigemptyset(&noSignals);
        sigfillset(&allSignals);
        ::posix_spawnattr_setflags(&attr, static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
        ::posix_spawnattr_setsigmask(&attr, &noSignals);
        ::posix_spawnattr_setsigdefault(&attr, &allSignals);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
};

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// Starts `executable` with the request's arguments and the child
// environment; posix_spawn's error code, 0 when the child runs.
int spawn(pid_t& pid, const std::string& executable, const ProcessRequest& request, const SpawnSetup& setup) {
    std::vector<std::string> argv;
    argv.reserve(request.arguments.size() + 1);
    argv.push_back(executable);
    argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
    std::vector<std::string> envp = childEnvironment(processEnvironment(), request.extraPath, request.extraEnv);
    std::vector<char*> argvPointers = pointersTo(argv);
    std::vector<char*> envpPointers = pointersTo(envp);
    return ::posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attr, argvPointers.data(),
                         envpPointers.data());
}

}  // namespace

ProcessRunner::ProcessRunner(AllowList allowList) : allow_(std::move(allowList)) {}

ProcessResult ProcessRunner::run(const ProcessRequest& request) const {
    if (!isAllowedExecutable(request.executable))
        return refused("blocked executable (allowlist): " + request.executable);
    const std::string executable = LexicalPath::standardize(request.executable, LexicalPath::userPath(allow_.home));
    if (!isExecutableFile(executable)) return refused("not executable: " + request.executable);

    std::array<int, 2> outPipe{-1, -1};
    std::array<int, 2> errPipe{-1, -1};
    if (::pipe2(outPipe.data(), O_CLOEXEC) != 0) return refused(std::string("launch failed: ") + strerror(errno));
    Stream out{UniqueFd(outPipe[0]), {}};
    UniqueFd outWrite(outPipe[1]);
    if (::pipe2(errPipe.data(), O_CLOEXEC) != 0) return refused(std::string("launch failed: ") + strerror(errno));
    Stream err{UniqueFd(errPipe[0]), {}};
    UniqueFd errWrite(errPipe[1]);
    UniqueFd inRead;
    UniqueFd inWrite;
    if (request.standardInput) {
        std::array<int, 2> inPipe{-1, -1};
        if (::pipe2(inPipe.data(), O_CLOEXEC) != 0) return refused(std::string("launch failed: ") + strerror(errno));
        inRead.reset(inPipe[0]);
        inWrite.reset(inPipe[1]);
    }

    SpawnSetup setup;
    if (inRead)
        ::posix_spawn_file_actions_adddup2(&setup.actions, inRead.get(), STDIN_FILENO);
    else
        ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&setup.actions, outWrite.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&setup.actions, errWrite.get(), STDERR_FILENO);
    // Descriptors the application (or a library in it) opened without
    // close-on-exec stay ours: a child keeping a socket, a lock or a pipe's
    // write end open would hold them past our own use.
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    if (request.cwd) ::posix_spawn_file_actions_addchdir_np(&setup.actions, request.cwd->c_str());

    // Its own process group, so the time-out reaches whatever it started.
    setup.defaultSignals(POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&setup.attr, 0);

    pid_t pid = -1;
    const int rc = spawn(pid, executable, request, setup);
    if (rc != 0) return refused(std::string("launch failed: ") + strerror(rc));
    outWrite.reset();
    errWrite.reset();
    inRead.reset();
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
    result.exitCode = reap(pid);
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

    SpawnSetup setup;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::posix_spawn_file_actions_addopen(&setup.actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                                           0);
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    if (request.cwd) ::posix_spawn_file_actions_addchdir_np(&setup.actions, request.cwd->c_str());

    // A session of its own: the program outlives nothing of ours and no
    // signal meant for our process group reaches it.
    setup.defaultSignals(POSIX_SPAWN_SETSID);

    pid_t pid = -1;
    if (spawn(pid, executable, request, setup) != 0) return false;
    std::thread([pid, ended = std::move(ended)] {
        int status = 0;
        pid_t reaped = -1;
        while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
        if (!ended || reaped != pid) return;
        ended(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
    }).detach();
    return true;
}

}  // namespace qevkit
