#pragma once
#include <string>

namespace qevkit {

// What one child process left behind. (`stdout`/`stderr` are C macros, hence
// the names.)
struct ProcessResult {
    std::string stdoutText;     // UTF-8, invalid sequences repaired to U+FFFD
    std::string stderrText;     // or the one-line reason when never started
    int exitCode = -1;          // exit status, or the signal number that ended it
    bool timedOut = false;      // the runner ended the child's group at the time-out
    bool launchFailed = false;  // never started: exitCode -1, timedOut false
    bool operator==(const ProcessResult&) const = default;
};

}  // namespace qevkit
