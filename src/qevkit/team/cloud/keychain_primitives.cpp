/*
 * Adapts a Keychain to the status-code table the vaults use. Failures map to fixed codes, and the
 * add, update and remove calls check presence through the item's attributes before they write or
 * remove. A missing or present item therefore answers with the code the table promises, not a
 * keyring error.
 */
#include "qevkit/team/cloud/keychain_primitives.h"

namespace qevkit {

std::int32_t KeychainStatus::of(const KeychainFailure& failure) {
    switch (failure.kind) {
        case KeychainFailure::Kind::noKeyring: return noKeyring;
        case KeychainFailure::Kind::dismissed: return dismissed;
        case KeychainFailure::Kind::notAnswering: return notAnswering;
        // A refusal is reported as locked; the return after the switch covers a kind value outside
        // the listed four.
        case KeychainFailure::Kind::refused: return locked;
    }
    return locked;
}

std::int32_t KeychainPrimitives::presence(const KeychainQuery& query) const {
    // Without `present`, presence falls back to a full copy, which reads the secret.
    return present ? present(query) : copy(query).status;
}

KeychainPrimitives KeychainPrimitives::over(std::shared_ptr<Keychain> keychain) {
    const auto nameOf = [](const KeychainQuery& q) { return KeychainItemName{q.service, q.account}; };
    KeychainPrimitives calls;
    // Each closure holds its own copy of the shared pointer.
    calls.copy = [keychain, nameOf](const KeychainQuery& q) -> KeychainCopyResult {
        // Where several items share the name, the earliest is read; an empty read is itemNotFound.
        auto read = keychain->readEarliest(nameOf(q));
        if (!read) return {KeychainStatus::of(read.error()), std::nullopt};
        if (!*read) return {KeychainStatus::itemNotFound, std::nullopt};
        return {KeychainStatus::success, std::move(**read)};
    };
    // Whether an item is there is told from its attributes: no unlock prompt
    // before the write that may need one anyway.
    calls.present = [keychain, nameOf](const KeychainQuery& q) {
        auto present = keychain->contains(nameOf(q));
        if (!present) return KeychainStatus::of(present.error());
        return *present ? KeychainStatus::success : KeychainStatus::itemNotFound;
    };
    calls.add = [keychain, nameOf](const KeychainQuery& q, const std::string& label, const std::string& data) {
        auto present = keychain->contains(nameOf(q));
        if (!present) return KeychainStatus::of(present.error());
        // An existing item is never overwritten by add.
        if (*present) return KeychainStatus::duplicateItem;
        auto added = keychain->addNew(nameOf(q), label, data);
        return added ? KeychainStatus::success : KeychainStatus::of(added.error());
    };
    calls.update = [keychain, nameOf](const KeychainQuery& q, const std::string& data) {
        auto present = keychain->contains(nameOf(q));
        if (!present) return KeychainStatus::of(present.error());
        if (!*present) return KeychainStatus::itemNotFound;
        auto replaced = keychain->replace(nameOf(q), q.service, data);
        return replaced ? KeychainStatus::success : KeychainStatus::of(replaced.error());
    };
    calls.remove = [keychain, nameOf](const KeychainQuery& q) {
        auto present = keychain->contains(nameOf(q));
        if (!present) return KeychainStatus::of(present.error());
        if (!*present) return KeychainStatus::itemNotFound;
        // removeAll clears every item under the name, not just the one copy would read.
        auto removed = keychain->removeAll(nameOf(q));
        return removed ? KeychainStatus::success : KeychainStatus::of(removed.error());
    };
    return calls;
}

}  // namespace qevkit
