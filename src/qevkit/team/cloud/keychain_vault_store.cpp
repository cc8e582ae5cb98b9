/*
 * Reads and writes one keyring service's items. Each item is re-created on its first successful
 * read in the process through a staged copy, and restored from that copy when it is found missing.
 * A process-wide set shared by every store records which items have been rewritten, so a rewrite
 * is tried at most once per item per run, even if it failed.
 */
#include "qevkit/team/cloud/keychain_vault_store.h"

#include <mutex>
#include <set>

namespace qevkit {

namespace {

// Items whose rewrite this process has started, as "service|account".
struct RewrittenItems {
    std::mutex lock;
    std::set<std::string> keys;
};

RewrittenItems& rewrittenItems() {
    static RewrittenItems items;
    return items;
}

}  // namespace

KeychainCopyResult KeychainVaultStore::read(const std::string& account) const {
    KeychainCopyResult found = calls.copy(itemQuery(account));
    if (found.status == KeychainStatus::itemNotFound) return recoverStaged(account);
    if (found.status != KeychainStatus::success) return {found.status, std::nullopt};
    if (!found.data) return {KeychainStatus::undecodable, std::nullopt};
    bool first = false;
    {
        auto& rewritten = rewrittenItems();
        std::lock_guard guard(rewritten.lock);
        // The lock covers only the insert, so a second read of the same item skips the rewrite
        // even while the first is still running.
        first = rewritten.keys.insert(service + "|" + account).second;
    }
    if (first) rewrite(account, *found.data);
    return found;
}

KeychainCopyResult KeychainVaultStore::recoverStaged(const std::string& account) const {
    const std::string staged = account + std::string(kStagedSuffix);
    KeychainCopyResult copy = calls.copy(itemQuery(staged));
    if (copy.status != KeychainStatus::success) return {copy.status, std::nullopt};
    if (!copy.data) return {KeychainStatus::undecodable, std::nullopt};
    // The staged bytes are returned even when re-adding the item fails; the staged copy is removed
    // only after the add succeeded.
    if (calls.add(itemQuery(account), label, *copy.data) == KeychainStatus::success) calls.remove(itemQuery(staged));
    return copy;
}

void KeychainVaultStore::rewrite(const std::string& account, const std::string& data) const {
    const std::string staged = account + std::string(kStagedSuffix);
    calls.remove(itemQuery(staged));
    // This order keeps one item holding the bytes. A failed staging leaves the original untouched,
    // a failed removal drops the staging, and a failed re-add leaves the staged copy for
    // recoverStaged.
    if (calls.add(itemQuery(staged), label, data) != KeychainStatus::success) return;
    if (calls.remove(itemQuery(account)) != KeychainStatus::success) {
        calls.remove(itemQuery(staged));
        return;
    }
    if (calls.add(itemQuery(account), label, data) == KeychainStatus::success) calls.remove(itemQuery(staged));
}

std::int32_t KeychainVaultStore::write(const std::string& account, const std::string& data) const {
    const std::int32_t updated = calls.update(itemQuery(account), data);
    if (updated == KeychainStatus::itemNotFound) return calls.add(itemQuery(account), label, data);
    return updated;
}

std::int32_t KeychainVaultStore::removeWithStaged(const std::string& account) const {
    const std::int32_t removed = calls.remove(itemQuery(account));
    // Both removals always run; the item's own failure is reported ahead of the staged copy's.
    const std::int32_t stagedRemoved = calls.remove(itemQuery(account + std::string(kStagedSuffix)));
    if (removed != KeychainStatus::success && removed != KeychainStatus::itemNotFound) return removed;
    if (stagedRemoved != KeychainStatus::success && stagedRemoved != KeychainStatus::itemNotFound) return stagedRemoved;
    return KeychainStatus::success;
}

}  // namespace qevkit
