#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/process/process_result.h"
#include "qevkit/usage/spend/spend_snapshot.h"

namespace qevkit {

class ProcessRunning;

// Where the outside usage tool's command-line program may be installed, and
// the account home those locations hang from.
namespace CodexBarSpendSource {

// The three places the program may live, in the order they are tried: the
// system's, the local administrator's and the user's own bin folder; the
// same list whether or not anything is installed there.
std::vector<std::string> candidates(const std::string& home);

// The account's home folder as the user database has it, worked out once per
// process on first use (safe under concurrent first use) and kept.
const std::string& accountHome();

// The rule behind accountHome: the user database's entry when it is an
// absolute path, else the home the environment reports.
std::string accountHomeFrom(const std::optional<std::string>& userDatabaseHome, const std::string& environmentHome);

// How long one reading may run before the program is ended.
inline constexpr double kReadingTimeoutSeconds = 60;

// One reading: the first candidate that is an executable file runs once
// ("usage --format json --no-color") for at most `timeoutSeconds`, and its
// outcome is judged; no candidate at all is `notInstalled`, and nothing is
// started then. Blocks while the program runs; never throws.
SpendSnapshot fetch(const ProcessRunning& runner, const std::vector<std::string>& candidates, TimePoint now,
                    double timeoutSeconds = kReadingTimeoutSeconds);

// A finished run judged: not started or timed out is `failed` with its
// reason; otherwise the report decides, whatever the exit code.
SpendSnapshot snapshot(const ProcessResult& result, TimePoint now);

}  // namespace CodexBarSpendSource

}  // namespace qevkit
