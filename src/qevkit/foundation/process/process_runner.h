#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/process/process_result.h"

namespace qevkit {

struct ProcessRequest {
    std::string executable;
    std::vector<std::string> arguments;
    double timeout = 30.0;  // seconds
    std::optional<std::string> cwd;
    std::vector<std::string> extraPath;           // put before the inherited PATH
    std::map<std::string, std::string> extraEnv;  // set in the child's environment
    std::optional<std::string> standardInput;     // written to the child; none: /dev/null
};

// What services that start children depend on, so a test can hand them a
// runner whose allow-list also holds its own stand-in scripts.
class ProcessRunning {
public:
    virtual ~ProcessRunning() = default;
    // Blocks until the child has ended; never throws.
    virtual ProcessResult run(const ProcessRequest& request) const = 0;
};

// What services that hand work to a long-lived program (an editor, the
// desktop's opener) depend on: the child is started and left to run.
class ProcessStarting {
public:
    virtual ~ProcessStarting() = default;
    // Starts the child and returns at once: true when it was started. The
    // request's time-out and standard input are not used. Never throws.
    virtual bool start(const ProcessRequest& request) const = 0;
    // Like `start`, and when the child ends `ended` gets its exit status
    // (128 plus the signal's number when a signal ended it), on a thread of
    // the starter's. Not called when the child was not started. The default
    // starts it unwatched, for starters that cannot tell.
    virtual bool startWatched(const ProcessRequest& request, std::function<void(int status)> ended) const {
        (void)ended;
        return start(request);
    }
};

// The one way the application starts git, node and the usage tool: an
// allow-list of executables, a time-out with SIGTERM then, a second later,
// SIGKILL to the child's process group, both pipes drained while the child
// runs, no shell in between. The child gets no descriptor of ours but its
// standard input (/dev/null unless the request gives input) and the two
// pipes. When the child has exited but a process it started still holds a
// pipe, the run waits a short grace for it, then ends the group and returns
// the child's own status with what was read. Runs share nothing; call from
// any thread.
//
// `start` leaves the child running in a session of its own, with all three
// standard streams on /dev/null, and reaps it on a thread of its own when it
// ends, so no zombie stays behind.
class ProcessRunner final : public ProcessRunning, public ProcessStarting {
public:
    struct AllowList {
        std::string home;  // the home folder the node locations are under
        // The exact places of the other programs the features start, handed
        // down by them (the usage tool's candidates).
        std::vector<std::string> programs;
        std::vector<std::string> extraExecutables;  // tests' own stand-ins only
    };

    explicit ProcessRunner(AllowList allowList);
    ProcessResult run(const ProcessRequest& request) const override;
    bool start(const ProcessRequest& request) const override;
    bool startWatched(const ProcessRequest& request, std::function<void(int status)> ended) const override;

    // The path, standardised against `home`, is /usr/bin/git, one of
    // `programs`, a node install location or one of `extraExecutables`.
    bool isAllowedExecutable(const std::string& path) const;
    // The node part of the allow-list, on the path as given: the fixed
    // places, Homebrew's (under its Linux prefix), and the version managers'
    // folders under `home`.
    bool isNodeInstallLocation(const std::string& path) const;

private:
    AllowList allow_;
};

}  // namespace qevkit
