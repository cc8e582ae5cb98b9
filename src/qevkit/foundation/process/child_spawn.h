#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/files/unique_fd.h"

namespace qevkit {

// How one of the child's standard streams is wired.
enum class ChildStream {
    null,      // /dev/null
    pipe,      // a pipe whose other end the caller gets
    toOutput,  // standard error only: the same pipe or file as standard output
};

// How the child is set apart from us.
enum class ChildGrouping {
    ownGroup,    // a process group of its own, so a signal to it reaches what it starts
    ownSession,  // a session of its own: nothing meant for our group or terminal reaches it
};

struct ChildLaunch {
    std::string executable;               // an absolute path; no PATH search
    std::vector<std::string> arguments;   // after the program's own name
    std::vector<std::string> environment; // exactly these NAME=value entries
    std::optional<std::string> cwd;
    ChildStream input = ChildStream::null;
    ChildStream output = ChildStream::null;
    ChildStream error = ChildStream::null;
    ChildGrouping grouping = ChildGrouping::ownGroup;
};

struct ChildSpawned {
    pid_t pid = -1;
    int error = 0;    // posix_spawn's or pipe2's error; 0 when the child runs
    UniqueFd input;   // the write end of the child's standard input, when piped
    UniqueFd output;  // the read end of its standard output, when piped
    UniqueFd errors;  // the read end of its standard error, when piped
    explicit operator bool() const { return pid > 0; }
};

// The one way the kit starts a child: no shell, default signal handling and
// an empty signal mask whatever the application ignores or blocks, no
// descriptor of ours but the three standard streams (each /dev/null or a
// close-on-exec pipe), and a group or session of its own. Never throws.
ChildSpawned spawnChild(const ChildLaunch& launch);

// How an end by a signal is told: its bare number, or as a shell tells it
// (128 plus the number), where it must not read like an exit status.
enum class SignalEnd { number, shellStatus };

// Waits for the child to end and reaps it: its exit status, or the signal
// that ended it, or -1 when it cannot be waited for.
int waitForChild(pid_t pid, SignalEnd signalEnd = SignalEnd::number);
// The same without waiting: none while the child runs.
std::optional<int> childEndedNow(pid_t pid);

}  // namespace qevkit
