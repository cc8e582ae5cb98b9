/*
 * Performs the reads that TeamBoardApply consumes: the device vault and team keys from the
 * keychain, and the roster, confirmed devices, presence and org from the cloud client. Listing the
 * device vault and finding its active credential happen under a single hold of
 * TeamDeviceVault::vaultLock. Key loading and fingerprinting happen after the lock is released.
 * The local public key and the confirmed keys are fingerprinted the same way, so keyTrustOf can
 * compare them with the roster.
 */
#include "qevkit/team/boardops/team_board_reads.h"

#include <algorithm>
#include <mutex>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/team/cloud/team_confirmed_devices.h"
#include "qevkit/team/cloud/team_crypto.h"
#include "qevkit/team/cloud/team_device_vault.h"
#include "qevkit/team/cloud/team_key_vault.h"
#include "qevkit/team/cloud/team_org.h"
#include "qevkit/team/cloud/team_presence_exchange.h"
#include "qevkit/team/cloud/team_roster.h"

namespace qevkit::TeamBoardReads {

// Raw key bytes are base64-encoded before being passed to TeamRoster::fingerprintOf.
std::string fingerprintOfRaw(const std::string& rawPublicKey) {
    return TeamRoster::fingerprintOf(Base64::encode(rawPublicKey));
}

Vault vault(const std::string& endpoint, const KeychainPrimitives& calls) {
    Vault out;
    out.endpoint = endpoint;
    std::optional<TeamDeviceCredentials> active;
    {
        std::lock_guard lock(TeamDeviceVault::vaultLock());
        auto listed = TeamDeviceVault::listUnlocked(endpoint, calls);
        // The active lookup runs only when listing succeeded. Otherwise `current` is
        // default-constructed, and the short-circuit below never asks it for an error.
        auto current = listed ? TeamDeviceVault::activeUnlocked(endpoint, calls)
                              : TeamDeviceVault::Outcome<std::optional<TeamDeviceCredentials>>{};
        if (!listed || !current) {
            // The status comes from whichever step failed. The result then has no teams and no
            // active identity, so the board reads as not enrolled.
            out.vaultUnreadable = TeamDeviceVault::statusOf(!listed ? listed.error() : current.error());
            return out;
        }
        active = std::move(*current);
        // A listed team is marked active when its teamId equals the active credential's.
        for (const auto& c : *listed) out.teams.push_back({c.teamId, c.role, active && active->teamId == c.teamId});
    }
    if (!active) return out;
    Vault::Identity identity{active->teamId, active->deviceId, active->memberId, active->role, {}};
    // If the public key cannot be derived, the fingerprint stays empty, so keyTrustOf gives
    // unknown for this computer's row.
    if (const auto own = TeamCrypto::publicKeyOf(active->privateKey)) identity.fingerprint = fingerprintOfRaw(*own);
    out.active = std::move(identity);
    const auto keys = TeamKeyVault::load(endpoint, active->teamId, TeamKeyVault::Keychain::over(calls));
    // A key-load failure keeps the identity, so the board stays enrolled while keyEpochSummary
    // reports the unreadable status.
    if (!keys) {
        out.keysUnreadable = TeamDeviceVault::statusOf(keys.error());
        return out;
    }
    for (const auto& key : *keys) out.keyEpochs.push_back(key.keyEpoch);
    // The epochs are sorted ascending, as the board's localKeyEpochs field expects.
    std::ranges::sort(out.keyEpochs);
    return out;
}

Credentials activeCredentials(const std::string& endpoint, const KeychainPrimitives& calls) {
    std::lock_guard lock(TeamDeviceVault::vaultLock());
    return TeamDeviceVault::activeUnlocked(endpoint, calls);
}

Roster roster(const TeamCloudClient& client, const TeamDeviceCredentials& credentials) {
    Roster out{TeamRoster::teamRoster(client.http, credentials, client.stop), std::nullopt};
    // Confirmed devices are loaded only after the roster succeeded. If that load fails,
    // `confirmed` stays nullopt, and keyTrustOf then gives unknown for every other row.
    if (!out.devices) return out;
    if (auto confirmed = TeamConfirmedDevices::load(credentials.endpoint, credentials.teamId, client.keychain)) {
        std::map<std::string, std::string> fingerprints;
        for (const auto& [deviceId, key] : *confirmed) fingerprints[deviceId] = fingerprintOfRaw(key);
        out.confirmed = std::move(fingerprints);
    }
    return out;
}

Presence presence(const TeamCloudClient& client, const TeamDeviceCredentials& credentials) {
    return TeamPresenceExchange::teamPresence(client, credentials);
}

Org org(const TeamCloudClient& client, const TeamDeviceCredentials& credentials) {
    // Both requests always run, one after the other, and a failure in one does not skip the other.
    auto snapshot = TeamOrg::fetchOrg(client.http, credentials, client.stop);
    auto enterprise = TeamEnterprise::enterpriseStatus(client.http, credentials, client.stop);
    return {std::move(snapshot), std::move(enterprise)};
}

}  // namespace qevkit::TeamBoardReads
