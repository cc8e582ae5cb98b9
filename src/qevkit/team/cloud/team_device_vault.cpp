/*
 * Stores this device's credentials for each team of an endpoint in the keychain, one item per team
 * under an account hashed from the service URL and team id. An index item under kIndexTeamId lists
 * the team ids and the active one. saveUnlocked writes a team's item before adding it to the
 * index. Items in the older single-team form, under a hash of the URL alone, are moved over by
 * migrateLegacyIfNeeded on each read. The public calls take vaultLock and then run the Unlocked
 * variants, which take no lock themselves.
 */
#include "qevkit/team/cloud/team_device_vault.h"

#include <algorithm>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/team/cloud/keychain_vault_store.h"
#include "qevkit/team/cloud/team_cloud_endpoint.h"

namespace qevkit::TeamDeviceVault {

namespace {

using Kind = TeamCloudClientError::Kind;

// The index item's content: team ids in order of first activation, and the active one if any.
struct VaultIndex {
    std::vector<std::string> teamIds;
    std::optional<std::string> activeTeamId;

    void activate(const std::string& teamId) {
        // Re-activating a known team only moves the active mark, so activate never adds a
        // duplicate id.
        if (std::ranges::find(teamIds, teamId) == teamIds.end()) teamIds.push_back(teamId);
        activeTeamId = teamId;
    }
    nlohmann::json toJson() const {
        nlohmann::json json{{"teamIds", teamIds}};
        // When there is no active team, the key is left out rather than written as null.
        if (activeTeamId) json["activeTeamId"] = *activeTeamId;
        return json;
    }
    static std::optional<VaultIndex> fromJson(const std::string& bytes) {
        const auto json = BoundedJson::parse(bytes);
        if (!json.is_object()) return std::nullopt;
        const auto ids = json.find("teamIds");
        if (ids == json.end() || !ids->is_array()) return std::nullopt;
        VaultIndex index;
        for (const auto& id : *ids) {
            if (!id.is_string()) return std::nullopt;
            index.teamIds.push_back(id.get<std::string>());
        }
        // A null activeTeamId reads as none, matching an index written without it; any other
        // non-string value fails the whole index.
        if (const auto a = json.find("activeTeamId"); a != json.end() && !a->is_null()) {
            if (!a->is_string()) return std::nullopt;
            index.activeTeamId = a->get<std::string>();
        }
        return index;
    }
};

KeychainVaultStore deviceStore(const KeychainPrimitives& calls) {
    return {std::string(kService), std::string(kLabel), calls};
}

std::optional<TeamDeviceCredentials> decodedCredentials(const std::string& bytes) {
    const auto json = BoundedJson::parse(bytes);
    return TeamDeviceCredentials::fromJson(json);
}

TeamCloudClientError deviceUnreadable(std::int32_t status) {
    return TeamCloudClientError::keychainStatus(Kind::deviceKeychainUnreadable, status);
}
TeamCloudClientError notStored(std::int32_t status) {
    return TeamCloudClientError::keychainStatus(Kind::keychain, status);
}

Outcome<std::optional<TeamDeviceCredentials>> readCredential(const std::optional<std::string>& account,
                                                             const KeychainPrimitives& calls) {
    // No account (an endpoint that serviceURL rejects) and no item both mean nothing is stored;
    // neither is an error.
    if (!account) return std::optional<TeamDeviceCredentials>{};
    const auto read = deviceStore(calls).read(*account);
    if (read.status == KeychainStatus::itemNotFound) return std::optional<TeamDeviceCredentials>{};
    if (read.status != KeychainStatus::success) return std::unexpected(deviceUnreadable(read.status));
    auto credentials = decodedCredentials(*read.data);
    // Stored bytes that do not make a full credentials record report deviceKeychainUnreadable with
    // the undecodable status.
    if (!credentials) return std::unexpected(deviceUnreadable(KeychainStatus::undecodable));
    return credentials;
}

// A missing index gives an empty one to build on; failures are reported as keychain errors because
// this path comes before a write.
Outcome<VaultIndex> indexForWrite(const std::string& endpoint, const KeychainPrimitives& calls) {
    const auto indexAccount = account(endpoint, std::string(kIndexTeamId));
    if (!indexAccount) return std::unexpected(notStored(KeychainStatus::invalidParameter));
    const auto read = deviceStore(calls).read(*indexAccount);
    if (read.status == KeychainStatus::itemNotFound) return VaultIndex{};
    if (read.status != KeychainStatus::success) return std::unexpected(notStored(read.status));
    auto index = VaultIndex::fromJson(*read.data);
    if (!index) return std::unexpected(notStored(KeychainStatus::undecodable));
    return *index;
}

Outcome<VaultIndex> readIndex(const std::string& endpoint, const KeychainPrimitives& calls) {
    // An endpoint with no index account reads as an empty vault rather than an error.
    if (!account(endpoint, std::string(kIndexTeamId))) return VaultIndex{};
    auto index = indexForWrite(endpoint, calls);
    // Relabels the failure as deviceKeychainUnreadable but keeps its status; e.g. a keychain
    // status from indexForWrite carries over unchanged.
    if (!index) return std::unexpected(deviceUnreadable(statusOf(index.error())));
    return index;
}

Outcome<void> saveIndex(const std::string& endpoint, const VaultIndex& index, const KeychainPrimitives& calls) {
    const auto indexAccount = account(endpoint, std::string(kIndexTeamId));
    if (!indexAccount) return std::unexpected(notStored(KeychainStatus::invalidParameter));
    const std::int32_t status = deviceStore(calls).write(*indexAccount, index.toJson().dump());
    if (status != KeychainStatus::success) return std::unexpected(notStored(status));
    return {};
}

void removeLegacy(const std::string& legacy, const KeychainPrimitives& calls) {
    // The removal is best effort: the next migrateLegacyIfNeeded finds the item again and repeats
    // it.
    deviceStore(calls).removeWithStaged(legacy);
}

void migrateLegacyIfNeeded(const std::string& endpoint, const KeychainPrimitives& calls) {
    const auto legacy = legacyAccount(endpoint);
    if (!legacy) return;
    const auto old = readCredential(legacy, calls);
    // Absent or unreadable legacy data leaves everything as it is; migration never reports an
    // error.
    if (!old || !*old) return;
    const auto current = account(endpoint, (*old)->teamId);
    if (!current) return;
    const auto read = deviceStore(calls).read(*current);
    // When that team has no item yet, saveUnlocked copies the credentials across, removes the
    // legacy item and activates the team. Its failure is ignored, which leaves the legacy item for
    // the next read.
    if (read.status == KeychainStatus::itemNotFound) {
        (void)saveUnlocked(**old, calls);
    } else if (read.status == KeychainStatus::success && decodedCredentials(*read.data)) {
        removeLegacy(*legacy, calls);
    }
}

}  // namespace

// One process-wide mutex for every endpoint, shared by the public calls here.
std::mutex& vaultLock() {
    static std::mutex lock;
    return lock;
}

// Recovers a keychain status from an error, for Snapshot and for relabelling; kinds that carry no
// status map to undecodable.
std::int32_t statusOf(const TeamCloudClientError& error) {
    switch (error.kind) {
        case Kind::keychain:
        case Kind::teamKeyKeychain:
        case Kind::deviceKeychainUnreadable:
        case Kind::teamKeyPartlySaved: return static_cast<std::int32_t>(error.status);
        default: return KeychainStatus::undecodable;
    }
}

// The older account name: the hash of the service URL alone, with no team id.
std::optional<std::string> legacyAccount(const std::string& endpoint) {
    const auto base = TeamCloudEndpoint::serviceURL(endpoint);
    if (!base) return std::nullopt;
    return sha256Hex(*base);
}

std::optional<std::string> account(const std::string& endpoint, const std::string& teamId) {
    const auto base = TeamCloudEndpoint::serviceURL(endpoint);
    if (!base) return std::nullopt;
    // The "|" separator keeps the URL and the team id apart inside the hashed string.
    return sha256Hex(*base + "|" + teamId);
}

Outcome<void> saveUnlocked(const TeamDeviceCredentials& credentials, const KeychainPrimitives& calls) {
    const auto target = account(credentials.endpoint, credentials.teamId);
    if (!target) return std::unexpected(notStored(KeychainStatus::invalidParameter));
    std::string bytes;
    try {
        // Serialising first means a record that cannot be dumped fails before anything in the
        // keychain changes.
        bytes = credentials.toJson().dump();
    } catch (const nlohmann::json::exception&) {
        return std::unexpected(notStored(KeychainStatus::invalidParameter));
    }
    // The index is read before the credentials are written, so an unreadable index stops the save
    // with nothing written.
    auto index = indexForWrite(credentials.endpoint, calls);
    if (!index) return std::unexpected(index.error());
    const std::int32_t status = deviceStore(calls).write(*target, bytes);
    if (status != KeychainStatus::success) return std::unexpected(notStored(status));
    // Any legacy single-team item for this endpoint is removed once the new item is written.
    if (const auto legacy = legacyAccount(credentials.endpoint)) removeLegacy(*legacy, calls);
    // Saving always makes the saved team the active one.
    index->activate(credentials.teamId);
    return saveIndex(credentials.endpoint, *index, calls);
}

Outcome<void> checkIndexReadableUnlocked(const std::string& endpoint, const KeychainPrimitives& calls) {
    auto index = readIndex(endpoint, calls);
    if (!index) return std::unexpected(index.error());
    return {};
}

Outcome<std::optional<TeamDeviceCredentials>> activeUnlocked(const std::string& endpoint,
                                                             const KeychainPrimitives& calls) {
    // Migration runs first so that data stored only in legacy form is reached through the index.
    migrateLegacyIfNeeded(endpoint, calls);
    auto index = readIndex(endpoint, calls);
    if (!index) return std::unexpected(index.error());
    // The fallback order is active team, then first listed team, then legacy item. A read error at
    // any step is returned at once, while an empty result moves on to the next.
    if (index->activeTeamId) {
        auto found = readCredential(account(endpoint, *index->activeTeamId), calls);
        if (!found || *found) return found;
    }
    if (!index->teamIds.empty()) {
        auto found = readCredential(account(endpoint, index->teamIds.front()), calls);
        if (!found || *found) return found;
    }
    return readCredential(legacyAccount(endpoint), calls);
}

Outcome<std::vector<TeamDeviceCredentials>> listUnlocked(const std::string& endpoint, const KeychainPrimitives& calls) {
    migrateLegacyIfNeeded(endpoint, calls);
    auto index = readIndex(endpoint, calls);
    if (!index) return std::unexpected(index.error());
    std::vector<std::string> candidates;
    if (index->activeTeamId) candidates.push_back(*index->activeTeamId);
    // The active team goes first so that it leads the list; the duplicate check below drops its
    // second appearance from teamIds.
    candidates.insert(candidates.end(), index->teamIds.begin(), index->teamIds.end());
    std::vector<TeamDeviceCredentials> teams;
    for (const auto& teamId : candidates) {
        if (std::ranges::any_of(teams, [&](const auto& c) { return c.teamId == teamId; })) continue;
        auto found = readCredential(account(endpoint, teamId), calls);
        if (!found) return std::unexpected(found.error());
        // Teams listed in the index without a stored item are skipped, not treated as errors.
        if (*found) teams.push_back(std::move(**found));
    }
    return teams;
}

Outcome<std::optional<TeamDeviceCredentials>> active(const std::string& endpoint, const KeychainPrimitives& calls) {
    std::lock_guard lock(vaultLock());
    return activeUnlocked(endpoint, calls);
}

Snapshot snapshot(const std::string& endpoint, const KeychainPrimitives& calls) {
    std::lock_guard lock(vaultLock());
    auto teams = listUnlocked(endpoint, calls);
    // Snapshot reports errors as a status value rather than an Outcome. Both reads happen under
    // one hold of the lock, so the list and the active team agree.
    if (!teams) return {{}, std::nullopt, statusOf(teams.error())};
    auto current = activeUnlocked(endpoint, calls);
    if (!current) return {{}, std::nullopt, statusOf(current.error())};
    return {std::move(*teams), std::move(*current), std::nullopt};
}

Outcome<void> setActive(const std::string& endpoint, const std::string& teamId, const KeychainPrimitives& calls) {
    std::lock_guard lock(vaultLock());
    auto index = indexForWrite(endpoint, calls);
    if (!index) return std::unexpected(index.error());
    // Any team id is accepted, even one without stored credentials; activeUnlocked then falls back
    // to the first listed team.
    index->activate(teamId);
    return saveIndex(endpoint, *index, calls);
}

}  // namespace qevkit::TeamDeviceVault
