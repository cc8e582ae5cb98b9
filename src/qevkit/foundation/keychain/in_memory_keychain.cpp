/*
 * Keeps the items in a map from name to byte strings in the order they were added, with every call
 * under one mutex, so test threads can stand for separate processes. setUnavailable makes the four
 * Keychain operations fail with noKeyring, while items() still answers for inspection. Labels are
 * ignored.
 */
#include "qevkit/foundation/keychain/keychain.h"

namespace qevkit {

namespace {
KeychainFailure noKeyringInMemory() { return {KeychainFailure::Kind::noKeyring, "no keyring is running"}; }
}  // namespace

std::expected<std::optional<std::string>, KeychainFailure> InMemoryKeychain::readEarliest(
    const KeychainItemName& name) const {
    std::lock_guard lock(mutex_);
    if (unavailable_) return std::unexpected(noKeyringInMemory());
    const auto it = items_.find(name);
    // An empty list counts as no item.
    if (it == items_.end() || it->second.empty()) return std::optional<std::string>{};
    return std::optional(it->second.front());
}

std::expected<void, KeychainFailure> InMemoryKeychain::addNew(const KeychainItemName& name, const std::string&,
                                                              const std::string& bytes) {
    std::lock_guard lock(mutex_);
    if (unavailable_) return std::unexpected(noKeyringInMemory());
    // A duplicate is appended as an item of its own; the earliest stays the one read.
    items_[name].push_back(bytes);
    return {};
}

std::expected<void, KeychainFailure> InMemoryKeychain::replace(const KeychainItemName& name, const std::string&,
                                                               const std::string& bytes) {
    std::lock_guard lock(mutex_);
    if (unavailable_) return std::unexpected(noKeyringInMemory());
    // Drops every other item in one step under the lock, so no reader sees zero items or two.
    items_[name] = {bytes};
    return {};
}

std::expected<void, KeychainFailure> InMemoryKeychain::removeAll(const KeychainItemName& name) {
    std::lock_guard lock(mutex_);
    if (unavailable_) return std::unexpected(noKeyringInMemory());
    // Erasing a name that is not there succeeds.
    items_.erase(name);
    return {};
}

std::vector<std::string> InMemoryKeychain::items(const KeychainItemName& name) const {
    std::lock_guard lock(mutex_);
    const auto it = items_.find(name);
    return it == items_.end() ? std::vector<std::string>{} : it->second;
}

void InMemoryKeychain::setUnavailable(bool unavailable) {
    std::lock_guard lock(mutex_);
    unavailable_ = unavailable;
}

}  // namespace qevkit
