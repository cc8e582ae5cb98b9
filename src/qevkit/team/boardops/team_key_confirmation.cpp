/*
 * Turns the owner's ticks into confirmed device keys and then shares the current team key. It
 * loads the keys already confirmed on this computer and fetches the roster fresh. It keeps each
 * tick whose listed key decodes, is valid and still has the shown fingerprint, then saves the kept
 * ones in one write before sharing.
 */
#include "qevkit/team/boardops/team_key_confirmation.h"

#include <algorithm>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/team/boardops/team_board_reads.h"
#include "qevkit/team/cloud/team_confirmed_devices.h"
#include "qevkit/team/cloud/team_crypto.h"
#include "qevkit/team/cloud/team_roster.h"

namespace qevkit::TeamKeyConfirmations {

std::expected<TeamKeyDistributionResult, TeamCloudClientError> confirmAndShare(
    const TeamCloudClient& client, const TeamDeviceCredentials& credentials,
    const std::vector<TeamKeyConfirmation>& ticked) {
    // With nothing ticked, neither the keyring nor the roster is touched and the share runs alone.
    if (!ticked.empty()) {
        auto known = TeamConfirmedDevices::load(credentials.endpoint, credentials.teamId, client.keychain);
        if (!known) return std::unexpected(known.error());
        auto devices = TeamRoster::fetchDevices(client.http, credentials, client.stop);
        if (!devices) return std::unexpected(devices.error());
        TeamConfirmedDevices::Confirmed adding;
        for (const auto& tick : ticked) {
            const auto row = std::ranges::find(*devices, tick.deviceId, &TeamDeviceRow::id);
            // Unknown ids, revoked devices and this device itself are skipped silently, not
            // refused.
            if (row == devices->end() || row->revokedAt || row->id == credentials.deviceId) continue;
            const auto raw = Base64::decodeStrict(row->publicKey);
            if (!raw || !TeamCrypto::isValidPublicKey(*raw)) continue;
            // An empty shown fingerprint never matches, so a tick without one confirms nothing.
            if (tick.fingerprint.empty() || TeamBoardReads::fingerprintOfRaw(*raw) != tick.fingerprint) continue;
            if (known->contains(row->id)) continue;  // a changed key is never confirmed over the old one
            adding[row->id] = *raw;
        }
        if (!adding.empty()) {
            auto saved =
                TeamConfirmedDevices::confirm(credentials.endpoint, credentials.teamId, adding, client.keychain);
            if (!saved) return std::unexpected(saved.error());
        }
    }
    return TeamKeyDistribution::shareCurrentTeamKey(client, credentials);
}

}  // namespace qevkit::TeamKeyConfirmations
