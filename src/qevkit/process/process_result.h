#pragma once
#include <string>

namespace qevkit {

// What one child process left behind. (`stdout`/`stderr` are C macros, hence
// the names.)
struct ProcessResult {
    std::string stdoutText;  // UTF-8, invalid sequences repaired to U+FFFD
    std::string stderrText;  // or the one-line reason when never started
    int exitCode = -1;
    bool timedOut = false;
    bool launchFailed = false;
    bool operator==(const ProcessResult&) const = default;
};

}  // namespace qevkit
