#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/vault/text/vault_words.h"

namespace qevkit {

// The three layers of the law, highest first.
enum class VaultBylawRank { enterprise, group, device };
inline constexpr std::array<VaultBylawRank, 3> kVaultBylawRanks = {VaultBylawRank::enterprise, VaultBylawRank::group,
                                                                   VaultBylawRank::device};
// "Enterprise", "Group", "Device": the file word of the scope notes, never translated.
std::string_view rawValue(VaultBylawRank rank);

// One layer of the law; an absent layer has empty texts and no date.
struct VaultBylawScope {
    VaultBylawRank rank = VaultBylawRank::device;
    bool present = false;
    std::string version;
    std::string title;
    std::string body;
    std::string hash;  // stands for the body in the source key
    std::optional<TimePoint> updatedAt;
    bool operator==(const VaultBylawScope&) const = default;
};

enum class VaultReceiptState { current, drifted, notReached, notOnThisMac, turnedOff };
std::string_view rawValue(VaultReceiptState state);
std::optional<VaultReceiptState> vaultReceiptState(std::string_view raw);

// Where the law stands in one tool's instruction file.
struct VaultReceipt {
    std::string tool;
    std::string path;
    VaultReceiptState state = VaultReceiptState::notReached;
    std::optional<TimePoint> changedAt;
    bool operator==(const VaultReceipt&) const = default;
};

// Where the composed law reached: measured at a moment, or not measured and why.
struct VaultReceipts {
    struct Measured {
        TimePoint capturedAt;
        std::vector<VaultReceipt> rows;
        bool operator==(const Measured&) const = default;
    };
    std::variant<std::string, Measured> value;

    static VaultReceipts unmeasured(std::string why) { return {std::move(why)}; }
    static VaultReceipts measured(TimePoint at, std::vector<VaultReceipt> rows) {
        return {Measured{at, std::move(rows)}};
    }
    const Measured* ifMeasured() const { return std::get_if<Measured>(&value); }
    const std::string* unmeasuredReason() const { return std::get_if<std::string>(&value); }
    bool operator==(const VaultReceipts&) const = default;
};

// The law as the vault sees it: always three scopes, enterprise, group,
// device, and the receipts of the whole composed law.
struct VaultBylaws {
    std::vector<VaultBylawScope> scopes;
    VaultReceipts receipts;

    VaultBylaws(const std::vector<VaultBylawScope>& given, VaultReceipts receipts);
    // A law that was not read: three absent scopes, receipts not measured.
    static VaultBylaws unmeasured(const VaultWords& words);
};

}  // namespace qevkit
