#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qevkit {

// What one launch of the connector test's launcher came to.
struct ConnectorLaunchResult {
    std::int32_t exitCode = -1;  // exit status, or the signal that ended it; -1 when not started
    bool timedOut = false;       // still running at the time-out and asked to terminate
    bool launched = false;
    bool operator==(const ConnectorLaunchResult&) const = default;
};

// The connector test's own launcher. It starts exactly two programs: the
// shell "/bin/bash" (which runs the connectors' emitter) and VS Code's
// command-line launcher at its fixed place (refused when that is a link or
// not executable). The child gets exactly the environment given, the null
// device as its three standard streams, no other descriptor of ours, and a
// process group of its own; at the time-out the group is sent SIGTERM and,
// a second later, SIGKILL. Blocks until the child has ended; never throws.
namespace ConnectorLauncher {

inline constexpr const char* shell = "/bin/bash";
// VS Code's launcher as the Debian package installs it.
inline constexpr const char* vscodeCLI = "/usr/share/code/bin/code";

// Whether `executable` is one the launcher starts: the shell, or VS Code's
// launcher when it is a regular executable file and no link.
bool startable(const std::string& executable);

ConnectorLaunchResult launch(const std::string& executable, const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& environment, double timeoutSeconds);

}  // namespace ConnectorLauncher

}  // namespace qevkit
