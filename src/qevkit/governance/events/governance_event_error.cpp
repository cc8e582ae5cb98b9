/*
 * Turns each error kind into its fixed English message and holds the two field checks the event
 * model shares: non-blank text and the SHA-256 hex shape.
 */
#include "qevkit/governance/events/governance_event_error.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

std::string GovernanceEventError::message() const {
    switch (kind) {
        case Kind::invalidIdentifier: return "Invalid " + text + ".";
        case Kind::emptyField: return text + " must not be empty.";
        case Kind::unsupportedSchemaVersion:
            return "Unsupported GovernanceEvent schema version " + std::to_string(version) + ".";
        case Kind::unsupportedDigestAlgorithm: return "Unsupported event digest algorithm '" + text + "'.";
        case Kind::unsupportedCanonicalization: return "Unsupported event canonicalization '" + text + "'.";
        case Kind::invalidDigest: return text + " is not a SHA-256 hex digest.";
        case Kind::integrityMismatch:
            // text holds the recomputed digest and actual holds the stored one, as
            // integrityMismatch fills them.
            return "Governance event integrity mismatch (expected " + text + ", found " + actual + ").";
        case Kind::payloadKindMismatch: return "Payload kind does not match the typed payload.";
        case Kind::invalidLegacyByteCount: return "Legacy Markdown byte count cannot be negative.";
        case Kind::legacyImportCannotBeVerified: return "Legacy Markdown imports are permanently legacy_unverified.";
    }
    // Reached only when kind holds a value outside the listed enumerators; the message is then
    // empty.
    return {};
}

namespace GovernanceEventValidation {

GovernanceResult<void> requireNonEmpty(std::string_view value, std::string_view field) {
    // The trim is only for the test; a value with spaces around it passes unchanged.
    if (UnicodeText::trimmed(value).empty())
        return std::unexpected(GovernanceEventError::emptyField(std::string(field)));
    return {};
}

bool isSHA256Hex(std::string_view value) {
    // 64 hex characters encode the 32 bytes of a SHA-256 digest.
    if (value.size() != 64) return false;
    for (const char c : value) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

}  // namespace GovernanceEventValidation

}  // namespace qevkit
