/*
 * Declares the six governance event payload records, the enumerations they use, and name tables
 * that give each enumerator its text. GovernanceEventPayload is a variant that holds exactly one
 * record. The payload's kind is not stored: kind() derives it from the variant index, so the
 * alternative order must match the order of GovernancePayloadKind. Validation and JSON conversion
 * are declared here and run in the matching source file.
 */
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/governance/events/governance_identity.h"

namespace qevkit {

// The enumerator order matches the variant alternatives of GovernanceEventPayload one for one,
// because kind() casts the index directly.
enum class GovernancePayloadKind {
    claimHeld,
    claimConflict,
    claimReleased,
    receipt,
    legacyMarkdownImported,
    qevLifecycleTransition,
};
// Enumerator-to-text table, reached through the enumNames overload below and checked by
// isNameTable at compile time.
inline constexpr EnumName<GovernancePayloadKind> kGovernancePayloadKindNames[] = {
    {GovernancePayloadKind::claimHeld, "claim.held"},
    {GovernancePayloadKind::claimConflict, "claim.conflict"},
    {GovernancePayloadKind::claimReleased, "claim.released"},
    {GovernancePayloadKind::receipt, "receipt"},
    {GovernancePayloadKind::legacyMarkdownImported, "legacy_markdown_imported"},
    {GovernancePayloadKind::qevLifecycleTransition, "qev.lifecycle_transition"},
};
// The enumeration argument only selects this overload; its value is unused.
constexpr std::span<const EnumName<GovernancePayloadKind>> enumNames(GovernancePayloadKind) {
    return kGovernancePayloadKindNames;
}
static_assert(isNameTable(kGovernancePayloadKindNames));

enum class GovernanceReceiptKind { stored, projected, observed, acknowledged, actedWithEvidence };
inline constexpr EnumName<GovernanceReceiptKind> kGovernanceReceiptKindNames[] = {
    {GovernanceReceiptKind::stored, "stored"},
    {GovernanceReceiptKind::projected, "projected"},
    {GovernanceReceiptKind::observed, "observed"},
    {GovernanceReceiptKind::acknowledged, "acknowledged"},
    {GovernanceReceiptKind::actedWithEvidence, "acted_with_evidence"},
};
constexpr std::span<const EnumName<GovernanceReceiptKind>> enumNames(GovernanceReceiptKind) {
    return kGovernanceReceiptKindNames;
}
static_assert(isNameTable(kGovernanceReceiptKindNames));

// A legacy import is never verified: the one case says so.
enum class GovernanceLegacyVerification { legacyUnverified };
inline constexpr EnumName<GovernanceLegacyVerification> kGovernanceLegacyVerificationNames[] = {
    {GovernanceLegacyVerification::legacyUnverified, "legacyUnverified"},
};
constexpr std::span<const EnumName<GovernanceLegacyVerification>> enumNames(GovernanceLegacyVerification) {
    return kGovernanceLegacyVerificationNames;
}
static_assert(isNameTable(kGovernanceLegacyVerificationNames));

// Validation requires resourceID to be non-empty in every claim record; the conflict and released
// records also need a non-empty reason.
struct GovernanceClaimHeldPayload {
    GovernanceClaimID claimID;
    std::string resourceID;
    // Defaulted equality compares every member, as it does for each record here.
    bool operator==(const GovernanceClaimHeldPayload&) const = default;
};

struct GovernanceClaimConflictPayload {
    GovernanceClaimID claimID;
    GovernanceClaimID againstClaimID;
    std::string resourceID;
    std::string reason;
    bool operator==(const GovernanceClaimConflictPayload&) const = default;
};

struct GovernanceClaimReleasedPayload {
    GovernanceClaimID claimID;
    std::string resourceID;
    std::string reason;
    bool operator==(const GovernanceClaimReleasedPayload&) const = default;
};

struct GovernanceReceiptPayload {
    // Defaults to stored, the first enumerator.
    GovernanceReceiptKind receiptKind = GovernanceReceiptKind::stored;
    GovernanceEventID subjectEventID;
    GovernanceProvenanceValue recipient;
    bool operator==(const GovernanceReceiptPayload&) const = default;
};

struct GovernanceLegacyMarkdownPayload {
    std::string sourcePath;
    // Validation requires this to pass isSHA256Hex.
    std::string sourceDigest;
    // Validation rejects negative counts and accepts zero.
    std::int64_t byteCount = 0;
    GovernanceLegacyVerification verification = GovernanceLegacyVerification::legacyUnverified;
    bool operator==(const GovernanceLegacyMarkdownPayload&) const = default;
};

struct GovernanceQevLifecyclePayload {
    std::string findingID;
    std::string fromState;
    std::string toState;
    // Both postures must lie in 0...100 for validate to pass; the defaults of 0 do.
    std::int64_t postureBefore = 0;
    std::int64_t postureAfter = 0;
    bool operator==(const GovernanceQevLifecyclePayload&) const = default;
};

// Exactly one payload; the alternatives stand in the order of the kinds.
struct GovernanceEventPayload {
    std::variant<GovernanceClaimHeldPayload, GovernanceClaimConflictPayload, GovernanceClaimReleasedPayload,
                 GovernanceReceiptPayload, GovernanceLegacyMarkdownPayload, GovernanceQevLifecyclePayload>
        value;

    // For example, a held GovernanceReceiptPayload is index 3, which casts to
    // GovernancePayloadKind::receipt.
    GovernancePayloadKind kind() const { return static_cast<GovernancePayloadKind>(value.index()); }
    // The rules every event's payload must pass; the event runs them.
    GovernanceResult<void> validate() const;
    bool operator==(const GovernanceEventPayload&) const = default;
};

namespace GovernancePayloadJson {

// One flat object: "kind" and the record's own members.
nlohmann::json toJson(const GovernanceEventPayload& payload);
// Reads the members of the object's own kind; others are ignored. The rules
// are not run here: the event runs them.
GovernanceDecoded<GovernanceEventPayload> fromJson(const nlohmann::json& object);

}  // namespace GovernancePayloadJson

}  // namespace qevkit
