#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qevkit/foundation/loadstate/load_state.h"
#include "qevkit/team/board/team_pane.h"
#include "qevkit/team/board/team_roster_row.h"
#include "qevkit/team/cloud/team_cloud_probe.h"
#include "qevkit/team/cloud/team_enterprise_status.h"
#include "qevkit/team/cloud/team_key_distribution.h"
#include "qevkit/team/cloud/team_org.h"
#include "qevkit/team/cloud/team_presence.h"
#include "qevkit/team/cloud/team_roster.h"

namespace qevkit {

class L10n;

// One team this computer's device vault holds a credential for.
struct TeamVaultEntry {
    std::string teamId;
    std::string role;
    bool isActive = false;
    bool operator==(const TeamVaultEntry&) const = default;
    auto operator<=>(const TeamVaultEntry&) const = default;
    const std::string& id() const { return teamId; }
};

// A label and its value, as the not-enrolled lens lists what this
// computer knows.
struct TeamLocalFact {
    std::string label;
    std::string value;
    bool operator==(const TeamLocalFact&) const = default;
};

// What enrolment gives, one line of the not-enrolled lens.
struct TeamCapability {
    std::string icon;  // a symbol name of the design kit's table
    std::string title;
    std::string detail;
    bool operator==(const TeamCapability&) const = default;
};

// The team board: everything the team screens show of this computer's
// place in a team. The team operations fill it; the lenses read it and
// write only `pane` and the dismissal of `note` and `problem`. The derived
// values are computed on every read; those that judge time take `nowMs`
// (ms since 1970).
struct TeamBoardState {
    TeamPane pane = TeamPane::thisMac;
    bool enrolled = false;
    std::string endpoint;  // as configured; empty: the hosted default
    std::string teamId;
    std::string deviceId;
    std::string memberId;
    std::string role;
    std::vector<TeamVaultEntry> vaultTeams;
    std::vector<std::int64_t> localKeyEpochs;  // ascending
    std::optional<std::int32_t> localKeysUnreadable;
    std::optional<std::int32_t> vaultUnreadable;
    std::optional<TeamCloudProbeResult> probe;
    bool probing = false;
    std::vector<TeamDevicePresence> roster;  // the cloud's order
    std::vector<TeamRemotePresence> presence;
    LoadState devicesState;
    bool streamingPresence = false;
    std::optional<TeamPresencePublishResult> lastPresencePublish;
    std::optional<TeamPresenceHeartbeat> lastHeartbeat;
    std::optional<TeamOrgSnapshot> org;
    std::optional<TeamEnterpriseStatus> enterprise;
    LoadState orgState;
    std::optional<TeamInviteCreated> lastInvite;
    std::optional<TeamSiblingCreated> lastSibling;
    std::optional<TeamKeyDistributionResult> lastKeyShare;
    std::optional<std::string> note;
    std::optional<std::string> problem;
    bool credentialRejected = false;
    std::set<std::string> busy;
    // This computer's key fingerprint, as the owner compares it on the
    // roster of another computer; empty when not enrolled.
    std::string deviceFingerprint;
    // The devices confirmed on this computer: device id to the fingerprint
    // of the key confirmed; none when they were not read.
    std::optional<std::map<std::string, std::string>> confirmedDevices;
    // After an owner revoked a device: a share of a fresh key shuts it out
    // of what is sealed next, and the note offers it.
    bool keyShareSuggested = false;

    bool operator==(const TeamBoardState&) const = default;

    std::vector<TeamRosterRow> rosterRows(std::int64_t nowMs) const;
    std::int64_t activeDeviceCount(std::int64_t nowMs) const;
    std::int64_t enrolledDeviceCount() const;
    std::int64_t revokedDeviceCount() const;
    // Enrolled with a role other than "member" (any letter case).
    bool canRevoke() const;
    bool canRevoke(const TeamRosterRow& row) const;
    bool isOwner() const;
    bool isOwnerOrAdmin() const;
    bool isBusy(std::string_view key) const { return busy.contains(std::string(key)); }
    // The cloud's host; never shown when the address carries a user or
    // password.
    std::string endpointHost(const L10n& l10n) const;
    std::string keyEpochSummary(const L10n& l10n) const;
    std::vector<TeamLocalFact> localFactsWhenUnenrolled(const L10n& l10n) const;
    static std::vector<TeamCapability> enrolmentCapabilities(const L10n& l10n);

    TeamDeviceKeyTrust keyTrustOf(const TeamDevicePresence& device) const;
    // The devices a key share asks the owner to confirm: enrolled, not this
    // computer, never confirmed here, with a readable key; in row order.
    std::vector<TeamRosterRow> keyConfirmationCandidates(std::int64_t nowMs) const;
};

}  // namespace qevkit
