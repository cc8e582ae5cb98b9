/*
 * Keeps, per endpoint and team, the map of device ids to confirmed public keys in one keychain
 * item, stored as a JSON object of base64 strings. load and confirm both derive the keychain
 * account from TeamDeviceVault::account. Both hold one process-wide mutex around the keychain
 * access, so confirm's read, merge and write cannot interleave with another load or confirm. Every
 * failure is reported as teamKeyKeychain with a keychain status.
 */
#include "qevkit/team/cloud/team_confirmed_devices.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/team/cloud/keychain_vault_store.h"
#include "qevkit/team/cloud/team_device_vault.h"

namespace qevkit::TeamConfirmedDevices {

namespace {

// A function-local static, created on first use and shared by every call in the process.
std::mutex& confirmedLock() {
    static std::mutex lock;
    return lock;
}

TeamCloudClientError confirmedKeychainError(std::int32_t status) {
    return TeamCloudClientError::keychainStatus(TeamCloudClientError::Kind::teamKeyKeychain, status);
}

// A fresh store is built for each call; service and label name the kind of item, and the account
// passed to read or write picks the team.
KeychainVaultStore confirmedStore(const KeychainPrimitives& calls) {
    return {std::string(kService), std::string(kLabel), calls};
}

std::expected<Confirmed, TeamCloudClientError> readConfirmed(const std::string& account,
                                                             const KeychainPrimitives& calls) {
    const auto read = confirmedStore(calls).read(account);
    // No item yet means nothing has been confirmed: the result is an empty map, not an error.
    if (read.status == KeychainStatus::itemNotFound) return Confirmed{};
    if (read.status != KeychainStatus::success) return std::unexpected(confirmedKeychainError(read.status));
    const auto json = BoundedJson::parse(*read.data);
    // Anything but an object, e.g. a JSON array, is undecodable rather than empty, so confirm
    // fails instead of writing over a damaged item.
    if (!json.is_object()) return std::unexpected(confirmedKeychainError(KeychainStatus::undecodable));
    Confirmed out;
    for (const auto& [id, key] : json.items()) {
        // One bad entry, a non-string or non-base64 value, fails the whole read instead of
        // dropping just that device.
        const auto raw = key.is_string() ? Base64::decodeStrict(key.get<std::string>()) : std::nullopt;
        if (!raw) return std::unexpected(confirmedKeychainError(KeychainStatus::undecodable));
        out[id] = *raw;
    }
    return out;
}

}  // namespace

std::expected<Confirmed, TeamCloudClientError> load(const std::string& endpoint, const std::string& teamId,
                                                    const KeychainPrimitives& calls) {
    const auto account = TeamDeviceVault::account(endpoint, teamId);
    // An endpoint that serviceURL rejects yields no account; this is reported as invalidParameter
    // before the lock is taken.
    if (!account) return std::unexpected(confirmedKeychainError(KeychainStatus::invalidParameter));
    std::lock_guard lock(confirmedLock());
    return readConfirmed(*account, calls);
}

std::expected<void, TeamCloudClientError> confirm(const std::string& endpoint, const std::string& teamId,
                                                  const Confirmed& devices, const KeychainPrimitives& calls) {
    const auto account = TeamDeviceVault::account(endpoint, teamId);
    if (!account) return std::unexpected(confirmedKeychainError(KeychainStatus::invalidParameter));
    std::lock_guard lock(confirmedLock());
    // Reading under the same lock lets the new devices merge into what is stored. A read failure
    // returns before any write, so stored confirmations are never replaced by a partial map.
    auto confirmed = readConfirmed(*account, calls);
    if (!confirmed) return std::unexpected(confirmed.error());
    // Given keys win: confirming {"d1": K2} over {"d1": K1, "d2": K3} stores {"d1": K2, "d2": K3}.
    for (const auto& [id, key] : devices) (*confirmed)[id] = key;
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [id, key] : *confirmed) json[id] = Base64::encode(key);
    std::string bytes;
    try {
        // Device ids that are not UTF-8 make dump throw; that case is reported as
        // invalidParameter, and nothing is written.
        bytes = json.dump();
    } catch (const nlohmann::json::exception&) {
        return std::unexpected(confirmedKeychainError(KeychainStatus::invalidParameter));
    }
    const std::int32_t status = confirmedStore(calls).write(*account, bytes);
    if (status != KeychainStatus::success) return std::unexpected(confirmedKeychainError(status));
    return {};
}

}  // namespace qevkit::TeamConfirmedDevices
