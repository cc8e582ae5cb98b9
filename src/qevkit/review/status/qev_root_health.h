#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace qevkit {

// The health of one watch root as the review console shows it: one line and
// a tone. What could not be measured stays absent and is worded so.
struct QevRootHealth {
    std::string root;  // standardised; also the identity
    bool rootExists = false;
    bool qevDirPresent = false;
    bool configPresent = false;  // .qev/config.json
    bool disabled = false;       // .qev/DISABLED
    // Record files listed; 0 without a findings store, absent when the
    // folder was refused or could not be listed.
    std::optional<std::int64_t> findingsCount;
    std::int64_t unreadCount = 0;
    std::optional<std::string> findingsNote;  // why the folder was not read
    std::optional<bool> newestReviewComplete;

    const std::string& id() const { return root; }
    bool operator==(const QevRootHealth&) const = default;

    // "missing", "disabled", "no .qev", ..., "ready · 3 reviews · newest not
    // read in full".
    std::string label() const;
    // "alert", "signal" or "beacon".
    std::string tone() const;
};

}  // namespace qevkit
