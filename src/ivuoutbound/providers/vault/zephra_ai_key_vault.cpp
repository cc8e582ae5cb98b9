/*
 * Implements the key vault over a keychain backend. Each method first takes the process-wide
 * shared_timed_mutex for at most lockWait_, shared for reads and exclusive for writes. It then
 * issues backend calls keyed by a service name and one fixed account. Key items use the provider's
 * key service and sign-in records use recordService. Backend statuses become Read kinds, key
 * statuses or ZephraAIVaultError values, with itemNotFound counting as done for removals.
 * saveSignIn writes the key before the record and rolls the key back when the record write fails.
 */
#include "ivuoutbound/providers/vault/zephra_ai_key_vault.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace ivuoutbound {

namespace {
using qevkit::ZephraAIProvider;
namespace Status = qevkit::KeychainStatus;

// A function-local static gives every item the same account string, built on first use.
const std::string& vaultAccount() {
    static const std::string account = "zephraai";
    return account;
}

// A removal counts as done when the item was deleted or was already absent, so deleting twice is
// not an error.
bool isGoneOrDone(std::int32_t status) { return status == Status::success || status == Status::itemNotFound; }
}  // namespace

// The lock is a function-local static, so it is shared by every vault instance in the process
// whatever its backend.
std::shared_timed_mutex& ZephraAIKeyVault::vaultLock() {
    static std::shared_timed_mutex lock;
    return lock;
}

std::string ZephraAIKeyVault::recordService(ZephraAIProvider provider) {
    // For example, a provider whose raw value is X gives the service "ai.zephra.oauth.X".
    return "ai.zephra.oauth." + std::string(qevkit::rawValue(provider));
}

std::string ZephraAIKeyVault::itemLabel(std::string_view service) { return "ZephraAI \u2014 " + std::string(service); }

// std::to_string keeps the sign: the backend's unimplemented -4 gives "keychain-status--4".
std::string ZephraAIKeyVault::statusReason(std::int32_t status) { return "keychain-status-" + std::to_string(status); }

qevkit::ZephraAIKeyStatus ZephraAIKeyVault::status(ZephraAIProvider provider) const {
    // Starts as notAnswering, so a lock not obtained within lockWait_ (hold is false) reports
    // unreadable with that status instead of blocking.
    std::int32_t code = Status::notAnswering;
    {
        std::shared_lock hold(vaultLock(), lockWait_);
        if (hold) code = backend_->status(qevkit::ZephraAIProviders::keyService(provider), vaultAccount());
    }
    if (code == Status::success) return qevkit::ZephraAIKeyStatus::saved();
    if (code == Status::itemNotFound) return qevkit::ZephraAIKeyStatus::notSaved();
    return qevkit::ZephraAIKeyStatus::unreadable(statusReason(code));
}

std::expected<void, ZephraAIVaultError> ZephraAIKeyVault::savePastedKey(std::string_view key,
                                                                        ZephraAIProvider provider) {
    const auto trimmed = qevkit::UnicodeText::trimmed(key);
    if (trimmed.empty()) return std::unexpected(ZephraAIVaultError::empty());
    std::unique_lock hold(vaultLock(), lockWait_);
    if (!hold) return std::unexpected(ZephraAIVaultError::keychain(Status::notAnswering));
    // The record is removed before the key is saved, and a failed removal returns before the key
    // item changes.
    const auto dropped = backend_->remove(recordService(provider), vaultAccount());
    if (!isGoneOrDone(dropped)) return std::unexpected(ZephraAIVaultError::keychain(dropped));
    const auto saved =
        backend_->save(std::string(trimmed), qevkit::ZephraAIProviders::keyService(provider), vaultAccount());
    if (saved != Status::success) return std::unexpected(ZephraAIVaultError::keychain(saved));
    return {};
}

std::expected<void, ZephraAIVaultError> ZephraAIKeyVault::save(std::string_view key, ZephraAIProvider provider) {
    const auto trimmed = qevkit::UnicodeText::trimmed(key);
    if (trimmed.empty()) return std::unexpected(ZephraAIVaultError::empty());
    std::unique_lock hold(vaultLock(), lockWait_);
    if (!hold) return std::unexpected(ZephraAIVaultError::keychain(Status::notAnswering));
    const auto saved =
        backend_->save(std::string(trimmed), qevkit::ZephraAIProviders::keyService(provider), vaultAccount());
    if (saved != Status::success) return std::unexpected(ZephraAIVaultError::keychain(saved));
    return {};
}

std::expected<void, ZephraAIVaultError> ZephraAIKeyVault::remove(ZephraAIProvider provider) {
    std::unique_lock hold(vaultLock(), lockWait_);
    if (!hold) return std::unexpected(ZephraAIVaultError::keychain(Status::notAnswering));
    const auto removed = backend_->remove(qevkit::ZephraAIProviders::keyService(provider), vaultAccount());
    if (!isGoneOrDone(removed)) return std::unexpected(ZephraAIVaultError::keychain(removed));
    return {};
}

std::expected<void, ZephraAIVaultError> ZephraAIKeyVault::forget(ZephraAIProvider provider) {
    std::unique_lock hold(vaultLock(), lockWait_);
    if (!hold) return std::unexpected(ZephraAIVaultError::keychain(Status::notAnswering));
    // The record goes first so that its failure leaves the key in place; a removed record with a
    // failed key removal returns the key's status.
    const auto record = backend_->remove(recordService(provider), vaultAccount());
    if (!isGoneOrDone(record)) return std::unexpected(ZephraAIVaultError::keychain(record));
    const auto key = backend_->remove(qevkit::ZephraAIProviders::keyService(provider), vaultAccount());
    if (!isGoneOrDone(key)) return std::unexpected(ZephraAIVaultError::keychain(key));
    return {};
}

std::expected<void, ZephraAIVaultError> ZephraAIKeyVault::saveSignIn(std::string_view token, const std::string& facts,
                                                                     const std::string& secret,
                                                                     ZephraAIProvider provider) {
    const auto trimmed = qevkit::UnicodeText::trimmed(token);
    if (trimmed.empty()) return std::unexpected(ZephraAIVaultError::empty());
    const auto keyService = qevkit::ZephraAIProviders::keyService(provider);
    std::unique_lock hold(vaultLock(), lockWait_);
    if (!hold) return std::unexpected(ZephraAIVaultError::keychain(Status::notAnswering));
    // The previous key is read under the same exclusive lock, so the rollback below restores
    // exactly the bytes it replaced.
    const auto previous = backend_->read(keyService, vaultAccount());
    std::optional<std::string> previousKey;
    if (previous.status == Status::success) {
        // Success without bytes is treated as undecodable rather than as an absent key, so no
        // rollback can delete a key that could not be read.
        if (!previous.data) return std::unexpected(ZephraAIVaultError::keychain(Status::undecodable));
        previousKey = previous.data;
    } else if (previous.status != Status::itemNotFound) {
        return std::unexpected(ZephraAIVaultError::keychain(previous.status));
    }
    const auto saved = backend_->save(std::string(trimmed), keyService, vaultAccount());
    if (saved != Status::success) return std::unexpected(ZephraAIVaultError::keychain(saved));
    // The refresh token is stored as the record's secret, with the encoded facts beside it.
    const auto recorded = backend_->saveWithFacts(secret, facts, recordService(provider), vaultAccount());
    if (recorded != Status::success) {
        // Rollback rewrites the previous key, or removes the new token when there was none. If
        // that fails, a removal is tried as a last step and its result is ignored. The error
        // returned is the record write's status.
        const auto undone = previousKey ? backend_->save(*previousKey, keyService, vaultAccount())
                                        : backend_->remove(keyService, vaultAccount());
        if (!isGoneOrDone(undone)) backend_->remove(keyService, vaultAccount());
        return std::unexpected(ZephraAIVaultError::keychain(recorded));
    }
    return {};
}

ZephraAIKeyVault::Read ZephraAIKeyVault::readKey(ZephraAIProvider provider) const {
    qevkit::KeychainCopyResult result{Status::notAnswering, std::nullopt};
    {
        std::shared_lock hold(vaultLock(), lockWait_);
        if (hold) result = backend_->read(qevkit::ZephraAIProviders::keyService(provider), vaultAccount());
    }
    if (result.status == Status::itemNotFound) return {Read::Kind::notSaved, {}};
    if (result.status != Status::success) return {Read::Kind::unreadable, statusReason(result.status)};
    // A success with no bytes reads as empty and so becomes unreadable "empty", as does a key made
    // only of whitespace.
    const std::string stored = result.data.value_or("");
    const auto key = qevkit::UnicodeText::trimmed(stored);
    if (key.empty()) return {Read::Kind::unreadable, "empty"};
    return {Read::Kind::key, std::string(key)};
}

qevkit::KeychainCopyResult ZephraAIKeyVault::recordFacts(ZephraAIProvider provider) const {
    std::shared_lock hold(vaultLock(), lockWait_);
    if (!hold) return {Status::notAnswering, std::nullopt};
    // A backend without record support answers -4 and no bytes here, as recordSecret's read does.
    return backend_->facts(recordService(provider), vaultAccount());
}

qevkit::KeychainCopyResult ZephraAIKeyVault::recordSecret(ZephraAIProvider provider) const {
    std::shared_lock hold(vaultLock(), lockWait_);
    if (!hold) return {Status::notAnswering, std::nullopt};
    return backend_->read(recordService(provider), vaultAccount());
}

}  // namespace ivuoutbound
