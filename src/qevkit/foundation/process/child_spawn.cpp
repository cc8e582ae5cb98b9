/*
 * Starts a child with posix_spawn and reaps it later. spawnChild collects file actions and
 * attributes in a SpawnSetup and opens one pipe per piped stream. The child's ends stay in
 * spawnChild's locals, so the caller receives only its own ends. A child's end is read afterwards
 * by waitForChild, which blocks, or childEndedNow, which polls; both turn the raw wait status into
 * a number through statusOf.
 */
#include "qevkit/foundation/process/child_spawn.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace qevkit {

namespace {

// Owns the spawn's file actions and attributes and destroys both however spawnChild returns; not
// copyable, so each is destroyed once.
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

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
};

// The pointers point into `texts`, which must outlive the result and not be resized; the trailing
// null ends the list as exec expects.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// A close-on-exec pipe: the child's end is moved onto its stream by the
// spawn's own dup2, which clears the flag on the copy only.
int openPipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
    std::array<int, 2> fds{-1, -1};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) return errno;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return 0;
}

// A child killed by signal 9 gives 9, or 137 with shellStatus; -1 when the status is neither an
// exit nor a signal.
int statusOf(int raw, SignalEnd signalEnd = SignalEnd::number) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return (signalEnd == SignalEnd::shellStatus ? 128 : 0) + WTERMSIG(raw);
    return -1;
}

}  // namespace

ChildSpawned spawnChild(const ChildLaunch& launch) {
    ChildSpawned spawned;
    SpawnSetup setup;
    UniqueFd childInput, childOutput, childErrors;

    if (launch.input == ChildStream::pipe) {
        // A failed pipe2 stops here with its errno, before any later stream is set up.
        if ((spawned.error = openPipe(childInput, spawned.input)) != 0) return spawned;
        ::posix_spawn_file_actions_adddup2(&setup.actions, childInput.get(), STDIN_FILENO);
    } else {
        ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (launch.output == ChildStream::pipe) {
        if ((spawned.error = openPipe(spawned.output, childOutput)) != 0) return spawned;
        ::posix_spawn_file_actions_adddup2(&setup.actions, childOutput.get(), STDOUT_FILENO);
    } else {
        ::posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (launch.error == ChildStream::toOutput) {
        ::posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
    } else if (launch.error == ChildStream::pipe) {
        if ((spawned.error = openPipe(spawned.errors, childErrors)) != 0) return spawned;
        ::posix_spawn_file_actions_adddup2(&setup.actions, childErrors.get(), STDERR_FILENO);
    } else {
        ::posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // Descriptors the application (or a library in it) opened without
    // close-on-exec stay ours: a child keeping a socket, a lock or a pipe's
    // write end open would hold them past our own use.
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    if (launch.cwd) ::posix_spawn_file_actions_addchdir_np(&setup.actions, launch.cwd->c_str());

    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // Process group 0 makes the child the leader of a new group whose id is its own pid.
    if (launch.grouping == ChildGrouping::ownGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        ::posix_spawnattr_setpgroup(&setup.attr, 0);
    } else {
        flags |= POSIX_SPAWN_SETSID;
    }
    ::posix_spawnattr_setflags(&setup.attr, flags);
    ::posix_spawnattr_setsigmask(&setup.attr, &noSignals);
    ::posix_spawnattr_setsigdefault(&setup.attr, &allSignals);

    std::vector<std::string> argv;
    argv.reserve(launch.arguments.size() + 1);
    // argv[0] is the executable's path itself.
    argv.push_back(launch.executable);
    argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
    // Copied because pointersTo needs strings it can point into mutably.
    std::vector<std::string> envp = launch.environment;
    std::vector<char*> argvPointers = pointersTo(argv);
    std::vector<char*> envpPointers = pointersTo(envp);
    pid_t pid = -1;
    spawned.error = ::posix_spawn(&pid, launch.executable.c_str(), &setup.actions, &setup.attr, argvPointers.data(),
                                  envpPointers.data());
    // On failure the caller's pipe ends are reset, and pid stays -1, so the result tests false.
    if (spawned.error != 0) {
        spawned.input.reset();
        spawned.output.reset();
        spawned.errors.reset();
        return spawned;
    }
    spawned.pid = pid;
    return spawned;
}

int waitForChild(pid_t pid, SignalEnd signalEnd) {
    int raw = 0;
    // A waitpid interrupted by a signal is retried; any other failure, such as a pid that is not
    // our child, gives -1.
    while (::waitpid(pid, &raw, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return statusOf(raw, signalEnd);
}

std::optional<int> childEndedNow(pid_t pid) {
    int raw = 0;
    for (;;) {
        // With WNOHANG, 0 means the child still runs; a negative result is retried only on EINTR.
        // A signal end is reported as its bare number.
        const pid_t rc = ::waitpid(pid, &raw, WNOHANG);
        if (rc == pid) return statusOf(raw);
        if (rc == 0) return std::nullopt;
        if (errno != EINTR) return -1;
    }
}

}  // namespace qevkit
