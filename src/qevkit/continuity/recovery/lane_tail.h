#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::ContinuityRecovery {

// What the end of one lane's transcript shows: its last tool call, the
// task ledgers it touched and the file writes still without a result.
struct LaneTail {
    struct Call {
        std::string name;
        std::optional<TimePoint> at;
        std::optional<std::string> target;  // a file, or a redacted command
        bool finished = false;
        bool operator==(const Call&) const = default;
    };
    std::optional<Call> last;
    std::vector<std::string> ledgers;  // "*.tasks.md", first appearance order
    std::set<std::string> pendingWrites;

    bool operator==(const LaneTail&) const = default;
};

inline constexpr std::size_t kLaneTailWindow = 524'288;

// Reads at most `window` bytes from the end of a JSON-lines transcript
// (links refused); none when it cannot be opened or read.
std::optional<LaneTail> laneTail(const std::string& transcript, const std::string& cwd, const std::string& worktree,
                                 std::size_t window);

}  // namespace qevkit::ContinuityRecovery
