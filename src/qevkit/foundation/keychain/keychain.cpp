/*
 * The default contains reads the earliest item and reports only whether one exists.
 */
#include "qevkit/foundation/keychain/keychain.h"

namespace qevkit {

std::expected<bool, KeychainFailure> Keychain::contains(const KeychainItemName& name) const {
    auto read = readEarliest(name);
    if (!read) return std::unexpected(read.error());
    return read->has_value();
}

}  // namespace qevkit
