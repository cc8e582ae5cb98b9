/*
 * Maps bylaw ranks and receipt states to their fixed raw names and builds the three-scope law.
 */
#include "qevkit/vault/model/vault_bylaws.h"

namespace qevkit {

std::string_view rawValue(VaultBylawRank rank) {
    switch (rank) {
        case VaultBylawRank::enterprise: return "Enterprise";
        case VaultBylawRank::group: return "Group";
        case VaultBylawRank::device: return "Device";
    }
    // A value outside the enum falls back to "Device".
    return "Device";
}

namespace {
// One table serves both directions: rawValue looks a state up, and vaultReceiptState matches a
// name exactly, returning none for unknown text.
constexpr std::array<std::pair<VaultReceiptState, std::string_view>, 5> kVaultReceiptStateNames = {{
    {VaultReceiptState::current, "current"},
    {VaultReceiptState::drifted, "drifted"},
    {VaultReceiptState::notReached, "notReached"},
    {VaultReceiptState::notOnThisMac, "notOnThisMac"},
    {VaultReceiptState::turnedOff, "turnedOff"},
}};
}  // namespace

std::string_view rawValue(VaultReceiptState state) {
    for (const auto& [value, raw] : kVaultReceiptStateNames)
        if (value == state) return raw;
    return "notReached";
}

std::optional<VaultReceiptState> vaultReceiptState(std::string_view raw) {
    for (const auto& [value, name] : kVaultReceiptStateNames)
        if (name == raw) return value;
    return std::nullopt;
}

// For each rank in enterprise, group, device order, takes the first given scope of that rank or
// else an absent one. Later duplicates are dropped, so scopes always holds three entries in that
// order.
VaultBylaws::VaultBylaws(const std::vector<VaultBylawScope>& given, VaultReceipts r) : receipts(std::move(r)) {
    for (const VaultBylawRank rank : kVaultBylawRanks) {
        const VaultBylawScope* first = nullptr;
        for (const auto& scope : given)
            if (scope.rank == rank) {
                first = &scope;
                break;
            }
        if (first)
            scopes.push_back(*first);
        else
            scopes.push_back(VaultBylawScope{.rank = rank});
    }
}

VaultBylaws VaultBylaws::unmeasured(const VaultWords& words) {
    return VaultBylaws({}, VaultReceipts::unmeasured(words.t("qev.vault.lawNotRead")));
}

}  // namespace qevkit
