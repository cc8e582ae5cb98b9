#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "qevkit/team/cloud/keychain_primitives.h"

namespace qevkit {

// The secrets of one keyring service, one item per account, answered with
// status codes. The first successful read of an item in a run re-creates
// it through a staged copy ("<account>.acl-staged"), so that one item holds
// the bytes at every moment; a read that finds the item gone but a staged
// copy there restores the item from it. The keyring keeps no per-program
// access list on an item, so the re-created item carries only its label.
struct KeychainVaultStore {
    static constexpr std::string_view kStagedSuffix = ".acl-staged";

    std::string service;
    std::string label;
    KeychainPrimitives calls;

    // `data` is present exactly when `status` is 0.
    KeychainCopyResult read(const std::string& account) const;
    // Replaces the bytes of the item, or creates it.
    std::int32_t write(const std::string& account, const std::string& data) const;
    // Removes the item and its staged copy; missing ones are no failure.
    std::int32_t removeWithStaged(const std::string& account) const;
    KeychainQuery itemQuery(const std::string& account) const { return {service, account}; }

private:
    KeychainCopyResult recoverStaged(const std::string& account) const;
    void rewrite(const std::string& account, const std::string& data) const;
};

}  // namespace qevkit
