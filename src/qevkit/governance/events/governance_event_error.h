#pragma once
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace qevkit {

// What a check of the governance event model refused. The field names are
// the JSON names of the failing member, prefixed for nested records
// ("actor.deviceId", "payload.resourceId", "integrity.eventDigest"). The
// messages are fixed English texts: they go into logs and store errors,
// never onto a screen.
struct GovernanceEventError {
    enum class Kind {
        invalidIdentifier,
        emptyField,
        unsupportedSchemaVersion,
        unsupportedDigestAlgorithm,
        unsupportedCanonicalization,
        invalidDigest,
        integrityMismatch,
        payloadKindMismatch,
        invalidLegacyByteCount,
        legacyImportCannotBeVerified,
    };
    Kind kind = Kind::emptyField;
    std::string text;          // field name, algorithm or canonicalization; the expected digest for a mismatch
    std::string actual;        // the stored digest, for a mismatch
    std::int64_t version = 0;  // for an unsupported schema version

    static GovernanceEventError invalidIdentifier(std::string field) {
        return {Kind::invalidIdentifier, std::move(field)};
    }
    static GovernanceEventError emptyField(std::string field) { return {Kind::emptyField, std::move(field)}; }
    static GovernanceEventError unsupportedSchemaVersion(std::int64_t v) {
        return {Kind::unsupportedSchemaVersion, {}, {}, v};
    }
    static GovernanceEventError unsupportedDigestAlgorithm(std::string a) {
        return {Kind::unsupportedDigestAlgorithm, std::move(a)};
    }
    static GovernanceEventError unsupportedCanonicalization(std::string c) {
        return {Kind::unsupportedCanonicalization, std::move(c)};
    }
    static GovernanceEventError invalidDigest(std::string field) { return {Kind::invalidDigest, std::move(field)}; }
    static GovernanceEventError integrityMismatch(std::string expected, std::string actual) {
        return {Kind::integrityMismatch, std::move(expected), std::move(actual)};
    }
    static GovernanceEventError payloadKindMismatch() { return {Kind::payloadKindMismatch}; }
    static GovernanceEventError invalidLegacyByteCount() { return {Kind::invalidLegacyByteCount}; }
    static GovernanceEventError legacyImportCannotBeVerified() { return {Kind::legacyImportCannotBeVerified}; }

    std::string message() const;
    bool operator==(const GovernanceEventError&) const = default;
};

template <class T>
using GovernanceResult = std::expected<T, GovernanceEventError>;

namespace GovernanceEventValidation {

// Refuses a text with nothing left once white space and line breaks are
// trimmed from both ends; the text itself is never changed.
GovernanceResult<void> requireNonEmpty(std::string_view value, std::string_view field);

// Exactly 64 characters, each an ASCII hexadecimal digit of either case.
bool isSHA256Hex(std::string_view value);

}  // namespace GovernanceEventValidation

}  // namespace qevkit
