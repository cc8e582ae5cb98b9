#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "qevkit/team/cloud/team_presence.h"
#include "qevkit/team/cloud/team_roster.h"

namespace qevkit {

class L10n;

// Whether a device's key is the one confirmed on this computer. A team
// key is wrapped only to confirmed devices, and never to one whose key
// changed since it was confirmed (for this computer's own row: a key other
// than the one its private key gives).
enum class TeamDeviceKeyTrust {
    unknown,      // the confirmed devices were not read
    confirmed,    // the key is the confirmed one
    unconfirmed,  // never confirmed on this computer
    changed,      // differs from the confirmed key: never a recipient
};

// One device row of the devices lens.
struct TeamRosterRow {
    TeamDevicePresence device;
    std::optional<TeamRemotePresence> presence;  // the device's first presence record
    bool isThisComputer = false;
    TeamDeviceKeyTrust keyTrust = TeamDeviceKeyTrust::unknown;
    bool operator==(const TeamRosterRow&) const = default;

    const std::string& id() const { return device.id; }
    // "REVOKED", "NEVER SEEN", "ACTIVE" (seen at most five minutes before
    // `nowMs`, or in the future) or "IDLE".
    std::string activityLabel(std::int64_t nowMs, const L10n& l10n) const;
    // The first two projects (sorted, distinct) and up to three surfaces:
    // "api, web · claude·codex"; empty without sessions.
    std::string sessionSummary() const;
};

namespace TeamActivity {
inline constexpr std::int64_t kActiveWindowMs = 300'000;
// A device seen at most five minutes before `nowMs` and not revoked.
bool isActive(const TeamDevicePresence& device, std::int64_t nowMs);
}  // namespace TeamActivity

}  // namespace qevkit
