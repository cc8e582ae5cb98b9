#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qevkit {

// One live agent session of a device, as presence carries it: no path,
// file name or transcript ever enters it.
struct TeamLiveSessionPresence {
    std::string id;
    std::string project;
    std::string branch;
    std::string surface;
    std::int64_t lastActivity = 0;  // ms since 1970
    std::string role;
    std::int64_t filesTouched = 0;
    bool isActive = false;
    std::optional<bool> dirtyMeasured;
    bool operator==(const TeamLiveSessionPresence&) const = default;
};

// The plaintext a device seals and publishes.
struct TeamPresencePayload {
    std::int64_t version = 1;
    std::int64_t capturedAt = 0;  // ms since 1970
    std::vector<TeamLiveSessionPresence> sessions;
    bool operator==(const TeamPresencePayload&) const = default;

    std::string toJson() const;
    // None when a required member is missing or of another type.
    static std::optional<TeamPresencePayload> fromJson(std::string_view text);
};

// Another device's presence, opened.
struct TeamRemotePresence {
    std::string deviceId;
    std::int64_t updatedAt = 0;
    std::int64_t keyEpoch = 0;
    std::vector<TeamLiveSessionPresence> sessions;
    bool operator==(const TeamRemotePresence&) const = default;

    // An active session, and stored at most five minutes before `nowMs`.
    bool isActiveAt(std::int64_t nowMs) const;
};

struct TeamPresenceHeartbeat {
    std::string deviceId;
    std::int64_t lastSeenAt = 0;
    bool operator==(const TeamPresenceHeartbeat&) const = default;
};

struct TeamPresencePublishResult {
    std::string deviceId;
    std::int64_t updatedAt = 0;
    std::int64_t keyEpoch = 0;
    bool operator==(const TeamPresencePublishResult&) const = default;
};

namespace TeamPresenceFormatting {
// "never", "just now", then "42s ago", "5m ago", "3h ago", "400d ago".
std::string relativeLastSeen(std::optional<std::int64_t> timestampMs, std::chrono::system_clock::time_point now);
// The distinct surfaces, sorted, the first `limit`, joined by "·".
std::string surfaceChips(const std::vector<TeamLiveSessionPresence>& sessions, std::size_t limit);
}  // namespace TeamPresenceFormatting

}  // namespace qevkit
