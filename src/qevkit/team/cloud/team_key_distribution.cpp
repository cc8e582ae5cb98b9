/*
 * Fetches, unwraps and stores the team keys this device can hold, and rotates the team to a fresh
 * key shared with eligible devices. The server supplies wrapped keys per epoch; each is unwrapped
 * with the device's private key and saved in the local key vault. Rotation wraps a fresh key to
 * each recipient's public key and posts the set as a new epoch. teamKeyMaterials seeds the first
 * epoch when an owner finds no keys at all, and shareCurrentTeamKey wraps only to devices whose
 * roster key matches the key confirmed on this computer.
 */
#include "qevkit/team/cloud/team_key_distribution.h"

#include <algorithm>
#include <set>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/team/cloud/team_cloud_endpoint.h"
#include "qevkit/team/cloud/team_cloud_request.h"
#include "qevkit/team/cloud/team_confirmed_devices.h"
#include "qevkit/team/cloud/team_crypto.h"
#include "qevkit/team/cloud/team_device_vault.h"
#include "qevkit/team/cloud/team_roster.h"

namespace qevkit::TeamKeyDistribution {

namespace {

using Kind = TeamCloudClientError::Kind;

struct WrappedKey {
    std::int64_t keyEpoch = 0;
    std::string wrappedKey;
};

// currentEpoch comes from the top level of the reply and is later compared with the newest epoch
// held locally.
struct WrappedKeys {
    std::int64_t currentEpoch = 0;
    std::vector<WrappedKey> keys;
};

struct Recipient {
    std::string memberId;
    std::string deviceId;
    // Holds the base64 of the key wrapped to that device's public key.
    std::string wrappedKey;  // base64
};

TeamCloudClientError keyError(Kind kind) { return TeamCloudClientError::of(kind); }

std::expected<WrappedKeys, TeamCloudClientError> fetchWrappedKeys(const TeamCloudClient& client,
                                                                  const TeamDeviceCredentials& credentials) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, "v1/keys");
    if (!url) return std::unexpected(url.error());
    auto reply = TeamCloudFrame::send(
        client.http,
        {.url = TeamCloudEndpoint::withQuery(*url, "teamId", credentials.teamId), .bearer = credentials.deviceToken},
        client.stop);
    if (!reply) return std::unexpected(reply.error());
    auto current = JsonMembers::integer(*reply, "currentEpoch");
    const auto keys = reply->find("keys");
    // teamId and each entry's deviceId must be present as text, but they are only checked, not
    // kept.
    if (!JsonMembers::text(*reply, "teamId") || !current || keys == reply->end() || !keys->is_array())
        return std::unexpected(keyError(Kind::malformedResponse));
    WrappedKeys out{*current, {}};
    for (const auto& key : *keys) {
        auto epoch = JsonMembers::integer(key, "keyEpoch");
        auto wrapped = JsonMembers::text(key, "wrappedKey");
        if (!epoch || !wrapped || !JsonMembers::text(key, "deviceId"))
            return std::unexpected(keyError(Kind::malformedResponse));
        out.keys.push_back({*epoch, std::move(*wrapped)});
    }
    return out;
}

std::expected<std::int64_t, TeamCloudClientError> rotateTeamKey(const TeamCloudClient& client,
                                                                const TeamDeviceCredentials& credentials,
                                                                const std::vector<Recipient>& recipients) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, "v1/keys/rotate");
    if (!url) return std::unexpected(url.error());
    nlohmann::json wrapped = nlohmann::json::array();
    for (const auto& r : recipients)
        wrapped.push_back({{"memberId", r.memberId}, {"deviceId", r.deviceId}, {"wrappedKey", r.wrappedKey}});
    auto reply = TeamCloudFrame::send(client.http,
                                      {.url = *url,
                                       .method = "POST",
                                       .body = nlohmann::json{{"teamId", credentials.teamId}, {"wrappedKeys", wrapped}},
                                       .bearer = credentials.deviceToken},
                                      client.stop);
    if (!reply) return std::unexpected(reply.error());
    auto epoch = JsonMembers::integer(*reply, "newEpoch");
    // Only newEpoch is returned; teamId and stored must also be present for the reply to count as
    // well formed.
    if (!epoch || !JsonMembers::text(*reply, "teamId") || !JsonMembers::integer(*reply, "stored"))
        return std::unexpected(keyError(Kind::malformedResponse));
    return *epoch;
}

// Wraps `key` to this device alone and uploads it as a new epoch.
std::expected<TeamKeyMaterial, TeamCloudClientError> seedFirstKey(const TeamCloudClient& client,
                                                                  const TeamDeviceCredentials& credentials) {
    const std::string key = TeamCrypto::randomKeyData();
    const auto own = TeamCrypto::publicKeyOf(credentials.privateKey);
    // A key of the wrong length or an unreadable private key becomes invalidKey, so nothing is
    // uploaded.
    const auto wrapped = own && key.size() == TeamCrypto::kKeyBytes ? TeamCrypto::wrap(key, *own)
                                                                    : std::unexpected(TeamCrypto::Error::invalidKey);
    if (!wrapped) return std::unexpected(keyError(Kind::cryptography));
    // The new epoch has this device as its only recipient.
    auto epoch =
        rotateTeamKey(client, credentials, {{credentials.memberId, credentials.deviceId, Base64::encode(*wrapped)}});
    if (!epoch) return std::unexpected(epoch.error());
    TeamKeyMaterial material{credentials.endpoint, credentials.teamId, *epoch, key};
    // The key is saved only after the server accepts the epoch; if the save fails, an error is
    // returned even though the epoch now exists on the server.
    auto saved = TeamKeyVault::save(material, client.keyVault);
    if (!saved) return std::unexpected(saved.error());
    return material;
}

}  // namespace

std::expected<std::vector<TeamKeyMaterial>, TeamCloudClientError> teamKeyMaterials(
    const TeamCloudClient& client, const TeamDeviceCredentials& credentials) {
    auto fetched = fetchWrappedKeys(client, credentials);
    if (!fetched) return std::unexpected(fetched.error());
    auto held = TeamKeyVault::load(credentials.endpoint, credentials.teamId, client.keyVault);
    if (!held) return std::unexpected(held.error());
    // Checked up front, so an unusable private key fails as a cryptography error rather than
    // making every key silently fail to unwrap.
    if (!TeamCrypto::publicKeyOf(credentials.privateKey)) return std::unexpected(keyError(Kind::cryptography));

    // Sorts newest epochs first; the stable sort keeps reply order among equal epochs.
    std::ranges::stable_sort(fetched->keys, std::ranges::greater{}, &WrappedKey::keyEpoch);
    std::set<std::int64_t> known;
    for (const auto& m : *held) known.insert(m.keyEpoch);
    std::vector<TeamKeyMaterial> fresh;
    for (const auto& wrapped : fetched->keys) {
        // Each unwrapped epoch is added to known, so a repeated epoch is taken only from its first
        // copy that unwraps.
        if (known.contains(wrapped.keyEpoch)) continue;
        const auto bytes = Base64::decodeStrict(wrapped.wrappedKey);
        // Entries that fail to decode, fail to unwrap or have the wrong size are skipped, not
        // treated as errors.
        if (!bytes) continue;
        auto key = TeamCrypto::unwrap(*bytes, credentials.privateKey);
        if (!key || key->size() != TeamCrypto::kKeyBytes) continue;
        known.insert(wrapped.keyEpoch);
        fresh.push_back({credentials.endpoint, credentials.teamId, wrapped.keyEpoch, std::move(*key)});
    }
    std::int64_t saved = 0;
    for (const auto& material : fresh) {
        auto result = TeamKeyVault::save(material, client.keyVault);
        if (!result) {
            // If the first save fails, its error is returned as is; a later failure reports how
            // many were saved, for example 2 of 3, together with the failing save's status.
            if (saved == 0) return std::unexpected(result.error());
            return std::unexpected(TeamCloudClientError::partlySaved(saved, static_cast<std::int64_t>(fresh.size()),
                                                                     TeamDeviceVault::statusOf(result.error())));
        }
        held->push_back(material);
        ++saved;
    }
    if (held->empty()) {
        // With no held keys, only an owner on a team with no keys at all seeds one; if the server
        // listed keys but none unwrapped, the key is unavailable.
        if (!fetched->keys.empty() || teamRoleKey(credentials.role) != "owner")
            return std::unexpected(keyError(Kind::teamKeyUnavailable));
        auto seeded = seedFirstKey(client, credentials);
        if (!seeded) return std::unexpected(seeded.error());
        held->push_back(std::move(*seeded));
    }
    // Ascending order makes back() the newest epoch; held is non-empty at this point.
    std::ranges::stable_sort(*held, {}, &TeamKeyMaterial::keyEpoch);
    // Example: with held epochs 1 and 2, server currentEpoch 3 and no keys returned, the call
    // fails as unavailable. If any keys were returned, held is returned even when it is behind.
    if (held->back().keyEpoch < fetched->currentEpoch && fetched->keys.empty())
        return std::unexpected(keyError(Kind::teamKeyUnavailable));
    return *held;
}

std::expected<TeamKeyDistributionResult, TeamCloudClientError> shareCurrentTeamKey(
    const TeamCloudClient& client, const TeamDeviceCredentials& credentials) {
    // Only owners may rotate; anyone else gets a 403 with a localised message before any request
    // is made.
    if (teamRoleKey(credentials.role) != "owner")
        return std::unexpected(TeamCloudClientError::http(403, L10n::shared().t("vl.services.onlyATeamOwnerCan")));
    // This call also stores any epochs not yet held locally; an empty result fails as unavailable.
    auto materials = teamKeyMaterials(client, credentials);
    if (!materials) return std::unexpected(materials.error());
    if (materials->empty()) return std::unexpected(keyError(Kind::teamKeyUnavailable));
    // confirmed maps a device id to the public key confirmed on this computer, and that key is
    // compared byte for byte with the roster's key.
    auto confirmed = TeamConfirmedDevices::load(credentials.endpoint, credentials.teamId, client.keychain);
    if (!confirmed) return std::unexpected(confirmed.error());
    auto devices = TeamRoster::fetchDevices(client.http, credentials, client.stop);
    if (!devices) return std::unexpected(devices.error());
    const auto ownKey = TeamCrypto::publicKeyOf(credentials.privateKey);
    if (!ownKey) return std::unexpected(keyError(Kind::cryptography));

    // A fresh key for the new epoch: a device revoked now never holds it.
    const std::string key = TeamCrypto::randomKeyData();
    if (key.size() != TeamCrypto::kKeyBytes) return std::unexpected(keyError(Kind::cryptography));
    TeamKeyDistributionResult result;
    std::vector<Recipient> recipients;
    for (const auto& row : *devices) {
        // Revoked rows, and rows whose key is not valid base64 or not a valid public key, are
        // dropped and not listed in the result.
        if (row.revokedAt) continue;
        const auto raw = Base64::decodeStrict(row.publicKey);
        if (!raw || !TeamCrypto::isValidPublicKey(*raw)) continue;
        const auto known = confirmed->find(row.id);
        const bool ownRow = row.id == credentials.deviceId;
        // For this device's own row, a roster key that differs from its own public key goes to
        // keyChanged; for other rows, a device with no confirmed key goes to unconfirmed.
        if (ownRow ? *raw != *ownKey : known == confirmed->end()) {
            (ownRow ? result.keyChanged : result.unconfirmed).push_back(row.id);
            continue;
        }
        // The own row skips this test because it may have no confirmed entry; another device whose
        // confirmed key differs goes to keyChanged.
        if (!ownRow && known->second != *raw) {
            result.keyChanged.push_back(row.id);
            continue;
        }
        auto wrapped = TeamCrypto::wrap(key, *raw);
        // A failed wrap drops that device without a mention.
        if (!wrapped) continue;
        recipients.push_back({row.memberId, row.id, Base64::encode(*wrapped)});
    }
    // If there is no recipient at all, including this device, nothing is rotated and a
    // cryptography error is returned.
    if (recipients.empty()) return std::unexpected(keyError(Kind::cryptography));
    auto epoch = rotateTeamKey(client, credentials, recipients);
    if (!epoch) return std::unexpected(epoch.error());
    // The fresh key is saved locally under the new epoch only after the server accepts the
    // rotation.
    auto saved = TeamKeyVault::save({credentials.endpoint, credentials.teamId, *epoch, key}, client.keyVault);
    if (!saved) return std::unexpected(saved.error());
    result.epoch = *epoch;
    // Counts the devices the key was wrapped to, including this one when its own key matched.
    result.recipients = static_cast<std::int64_t>(recipients.size());
    return result;
}

}  // namespace qevkit::TeamKeyDistribution
