#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/foundation/keychain/keychain.h"

namespace qevkit {

// The keyring's answers as the team cloud client passes them up: 32-bit
// status codes, the same numbers on every keyring so the vaults and their
// messages need not know which one answered.
namespace KeychainStatus {
inline constexpr std::int32_t success = 0;
inline constexpr std::int32_t invalidParameter = -50;
inline constexpr std::int32_t duplicateItem = -25299;
inline constexpr std::int32_t itemNotFound = -25300;
inline constexpr std::int32_t noKeyring = -25291;     // no Secret Service is installed or running
inline constexpr std::int32_t locked = -25308;        // the keyring refused
inline constexpr std::int32_t dismissed = -128;       // its unlock prompt was dismissed
inline constexpr std::int32_t notAnswering = -25990;  // it did not answer in time
inline constexpr std::int32_t undecodable = -26275;

std::int32_t of(const KeychainFailure& failure);
}  // namespace KeychainStatus

struct KeychainQuery {
    std::string service;
    std::string account;
};

struct KeychainCopyResult {
    std::int32_t status = KeychainStatus::itemNotFound;
    std::optional<std::string> data;
};

// The four keyring calls a vault makes, replaceable as a whole so that the
// vaults' logic runs against any table with the same codes. `add` refuses
// an item that is there (duplicateItem); `update` and `delete` of a missing
// one answer itemNotFound.
struct KeychainPrimitives {
    std::function<KeychainCopyResult(const KeychainQuery&)> copy;
    std::function<std::int32_t(const KeychainQuery&, const std::string& label, const std::string& data)> add;
    std::function<std::int32_t(const KeychainQuery&, const std::string& data)> update;
    std::function<std::int32_t(const KeychainQuery&)> remove;
    // Whether the item is there (success or itemNotFound) from its attributes
    // alone: never its secret, never an unlock prompt. Absent: through `copy`.
    std::function<std::int32_t(const KeychainQuery&)> present;

    // `present`, or `copy`'s status where a table has no `present`.
    std::int32_t presence(const KeychainQuery& query) const;

    // The calls over a `Keychain`, which must outlive the table.
    static KeychainPrimitives over(std::shared_ptr<Keychain> keychain);
};

}  // namespace qevkit
