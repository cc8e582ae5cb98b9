/*
 * Stores a device's team keys in one keyring item per endpoint and team, as a JSON array of
 * materials whose keys are Base64 text. Keychain::over binds a KeychainVaultStore to a read
 * callback and a write callback. load and save first derive the item's account from endpoint and
 * team, then hold one process-wide mutex around their keyring access, so a save's read, merge and
 * write cannot interleave with another load or save in this process. storedMaterials turns a raw
 * read into materials: a missing item is an empty list, and any malformed element fails the whole
 * item.
 */
#include "qevkit/team/cloud/team_key_vault.h"

#include <algorithm>
#include <mutex>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/team/cloud/keychain_vault_store.h"
#include "qevkit/team/cloud/team_device_vault.h"

namespace qevkit {

// Key bytes are Base64-encoded so the binary key can sit in a JSON string; fromJson reverses this.
nlohmann::json TeamKeyMaterial::toJson() const {
    return {{"endpoint", endpoint}, {"teamId", teamId}, {"keyEpoch", keyEpoch}, {"rawKey", Base64::encode(rawKey)}};
}

// Gives none when any of the four members is missing or of the wrong type, or when rawKey is not
// strict Base64; the key's length is not checked here.
std::optional<TeamKeyMaterial> TeamKeyMaterial::fromJson(const nlohmann::json& json) {
    auto endpoint = JsonMembers::text(json, "endpoint");
    auto teamId = JsonMembers::text(json, "teamId");
    auto epoch = JsonMembers::integer(json, "keyEpoch");
    auto keyText = JsonMembers::text(json, "rawKey");
    if (!endpoint || !teamId || !epoch || !keyText) return std::nullopt;
    auto key = Base64::decodeStrict(*keyText);
    if (!key) return std::nullopt;
    return TeamKeyMaterial{std::move(*endpoint), std::move(*teamId), *epoch, std::move(*key)};
}

namespace TeamKeyVault {

namespace {

// A function-local static, so the mutex is built on first use and shared by every load and save in
// the process, whatever keychain they are given.
std::mutex& keyVaultLock() {
    static std::mutex lock;
    return lock;
}

TeamCloudClientError keyKeychainError(std::int32_t status) {
    return TeamCloudClientError::keychainStatus(TeamCloudClientError::Kind::teamKeyKeychain, status);
}

// A missing item reads as no keys yet rather than an error, so the first save starts from an empty
// list. One bad element fails the whole read instead of being dropped, so save returns that error
// and never rewrites the item with entries missing.
std::expected<std::vector<TeamKeyMaterial>, TeamCloudClientError> storedMaterials(const KeychainCopyResult& read) {
    if (read.status == KeychainStatus::itemNotFound) return std::vector<TeamKeyMaterial>{};
    if (read.status != KeychainStatus::success) return std::unexpected(keyKeychainError(read.status));
    if (!read.data) return std::unexpected(keyKeychainError(KeychainStatus::undecodable));
    const auto json = BoundedJson::parse(*read.data);
    // Anything other than a JSON array is reported as undecodable.
    if (!json.is_array()) return std::unexpected(keyKeychainError(KeychainStatus::undecodable));
    std::vector<TeamKeyMaterial> out;
    for (const auto& element : json) {
        auto material = TeamKeyMaterial::fromJson(element);
        if (!material) return std::unexpected(keyKeychainError(KeychainStatus::undecodable));
        out.push_back(std::move(*material));
    }
    return out;
}

}  // namespace

// Read passes the raw copy result through for storedMaterials to interpret; write turns any
// non-success status into a team-key keychain error.
Keychain Keychain::over(const KeychainPrimitives& calls) {
    const KeychainVaultStore store{std::string(kService), std::string(kLabel), calls};
    return {[store](const std::string& a) { return store.read(a); },
            [store](const std::string& a, const std::string& bytes) -> std::expected<void, TeamCloudClientError> {
                const std::int32_t status = store.write(a, bytes);
                if (status != KeychainStatus::success) return std::unexpected(keyKeychainError(status));
                return {};
            }};
}

// Uses TeamDeviceVault's account derivation; when that gives none, load and save report
// invalidParameter.
std::optional<std::string> account(const std::string& endpoint, const std::string& teamId) {
    return TeamDeviceVault::account(endpoint, teamId);
}

std::expected<std::vector<TeamKeyMaterial>, TeamCloudClientError> load(const std::string& endpoint,
                                                                       const std::string& teamId,
                                                                       const Keychain& keychain) {
    const auto target = account(endpoint, teamId);
    if (!target) return std::unexpected(keyKeychainError(KeychainStatus::invalidParameter));
    // The lock is taken only after the account check, so an invalid pair fails without waiting.
    std::lock_guard lock(keyVaultLock());
    return storedMaterials(keychain.read(*target));
}

std::expected<void, TeamCloudClientError> save(const TeamKeyMaterial& material, const Keychain& keychain) {
    const auto target = account(material.endpoint, material.teamId);
    if (!target) return std::unexpected(keyKeychainError(KeychainStatus::invalidParameter));
    std::lock_guard lock(keyVaultLock());
    auto materials = storedMaterials(keychain.read(*target));
    if (!materials) return std::unexpected(materials.error());
    // Replaces rather than duplicates. Example: stored epochs 1,3 and saving 2 give 1,3,2, and the
    // stable sort makes it 1,2,3; saving 3 again keeps 1,2,3, now with the new key for 3.
    std::erase_if(*materials, [&](const auto& m) { return m.keyEpoch == material.keyEpoch; });
    materials->push_back(material);
    std::ranges::stable_sort(*materials, {}, &TeamKeyMaterial::keyEpoch);
    nlohmann::json json = nlohmann::json::array();
    for (const auto& m : *materials) json.push_back(m.toJson());
    std::string bytes;
    // dump throws on invalid UTF-8 in a text member such as endpoint or teamId; that throw is
    // reported as invalidParameter instead of propagating.
    try {
        bytes = json.dump();
    } catch (const nlohmann::json::exception&) {
        return std::unexpected(keyKeychainError(KeychainStatus::invalidParameter));
    }
    // The write runs under the same lock as the read, which completes the atomic
    // read-modify-write.
    return keychain.write(*target, bytes);
}

}  // namespace TeamKeyVault

}  // namespace qevkit
