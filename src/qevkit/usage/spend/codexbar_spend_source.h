#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qevkit {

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

}  // namespace CodexBarSpendSource

}  // namespace qevkit
