#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qevkit {

// The effective bylaw's digests as the room baton prints them. The bylaws
// are their own subsystem; the baton is handed this when there is one.
struct BylawFingerprints {
    std::string effectiveHash;
    std::optional<std::string> enterpriseHash;
    std::optional<std::string> groupHash;
    std::optional<std::string> deviceHash;
    std::vector<std::string> ranks;  // "enterprise", "group", "device" present, in that order
    bool operator==(const BylawFingerprints&) const = default;
};

}  // namespace qevkit
