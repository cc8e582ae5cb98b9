/*
 * Declares the tagged identifier used for event and claim IDs, the provenance attached to each
 * producer fact, and the identity, producer and bylaw-hash records with their JSON converters. An
 * identifier exists only after passing the rules in GovernanceIdentifierRules, while the records
 * are plain data checked by their own validate. Each tag gives its identifier a distinct type and
 * supplies the field name its errors report.
 */
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/governance/events/governance_decoding.h"

namespace qevkit {

// An identifier that names one file in the event store: trimmed, not empty,
// at most 200 characters (grapheme clusters), no slash, no backslash, not
// "." or "..". Only `make` gives one.
template <class Tag>
class GovernanceIdentifier {
public:
    static GovernanceResult<GovernanceIdentifier> make(std::string_view text);
    const std::string& rawValue() const { return raw_; }
    // Returns the same stored text as rawValue.
    const std::string& description() const { return raw_; }
    bool operator==(const GovernanceIdentifier&) const = default;

private:
    // Private, so make is the only way to obtain an identifier.
    explicit GovernanceIdentifier(std::string raw) : raw_(std::move(raw)) {}
    std::string raw_;
};

struct GovernanceEventIDTag {
    // The JSON field name reported when make refuses a text for this tag.
    static constexpr std::string_view field = "eventId";
};
struct GovernanceClaimIDTag {
    static constexpr std::string_view field = "claimId";
};
using GovernanceEventID = GovernanceIdentifier<GovernanceEventIDTag>;
using GovernanceClaimID = GovernanceIdentifier<GovernanceClaimIDTag>;

namespace GovernanceIdentifierRules {
// The trimmed text when it passes the rules, else nothing.
std::optional<std::string> accepted(std::string_view text);
}  // namespace GovernanceIdentifierRules

// A refused text yields invalidIdentifier naming Tag::field, whose message for an event ID reads
// "Invalid eventId."; an accepted text stores its trimmed form.
template <class Tag>
GovernanceResult<GovernanceIdentifier<Tag>> GovernanceIdentifier<Tag>::make(std::string_view text) {
    auto raw = GovernanceIdentifierRules::accepted(text);
    if (!raw) return std::unexpected(GovernanceEventError::invalidIdentifier(std::string(Tag::field)));
    return GovernanceIdentifier(std::move(*raw));
}

enum class GovernanceProvenance { declared, locallyObserved, deviceAttested, independentlyVerified };
// The raw names written to and read from JSON. Provenance sits inside the actor member, so
// changing a name changes stored files and their digests.
inline constexpr EnumName<GovernanceProvenance> kGovernanceProvenanceNames[] = {
    {GovernanceProvenance::declared, "declared"},
    {GovernanceProvenance::locallyObserved, "locally_observed"},
    {GovernanceProvenance::deviceAttested, "device_attested"},
    {GovernanceProvenance::independentlyVerified, "independently_verified"},
};
// The parameter only selects this overload by its type; the result is always the provenance table.
constexpr std::span<const EnumName<GovernanceProvenance>> enumNames(GovernanceProvenance) {
    return kGovernanceProvenanceNames;
}
static_assert(isNameTable(kGovernanceProvenanceNames));

// A producer fact paired with how it became known; the provenance defaults to declared.
struct GovernanceProvenanceValue {
    std::string value;
    GovernanceProvenance provenance = GovernanceProvenance::declared;
    bool operator==(const GovernanceProvenanceValue&) const = default;
};

// Plain texts rather than identifiers, so they face no length or separator rule, only the
// non-blank check in validate.
struct GovernanceEventIdentity {
    std::string projectID;
    std::string worktreeID;
    std::string sessionID;
    std::string threadID;
    bool operator==(const GovernanceEventIdentity&) const = default;
    GovernanceResult<void> validate() const;
};

struct GovernanceProducer {
    GovernanceProvenanceValue deviceID;
    GovernanceProvenanceValue lane;
    GovernanceProvenanceValue sessionID;
    GovernanceProvenanceValue declaredModel;
    GovernanceProvenanceValue supervisingSeat;
    bool operator==(const GovernanceProducer&) const = default;
    GovernanceResult<void> validate() const;
};

// effectiveHash is always required; each of the three optional hashes may be absent.
struct GovernanceBylawHashes {
    std::string effectiveHash;
    std::optional<std::string> enterpriseHash;
    std::optional<std::string> groupHash;
    std::optional<std::string> deviceHash;
    bool operator==(const GovernanceBylawHashes&) const = default;
    GovernanceResult<void> validate() const;
};

// The JSON form of each: fixed keys ("Id" where the fields say ID), absent
// hashes left out. Reading checks shapes and identifier rules only.
namespace GovernanceIdentityJson {

nlohmann::json toJson(const GovernanceProvenanceValue& value);
nlohmann::json toJson(const GovernanceEventIdentity& identity);
nlohmann::json toJson(const GovernanceProducer& producer);
nlohmann::json toJson(const GovernanceBylawHashes& hashes);

GovernanceDecoded<GovernanceProvenanceValue> provenanceValue(const nlohmann::json& object, std::string_view path);
GovernanceDecoded<GovernanceEventIdentity> identity(const nlohmann::json& object, std::string_view path);
GovernanceDecoded<GovernanceProducer> producer(const nlohmann::json& object, std::string_view path);
GovernanceDecoded<GovernanceBylawHashes> bylawHashes(const nlohmann::json& object, std::string_view path);

// Reads the key as text and applies the identifier rules. A refused identifier becomes a decode
// failure that carries the event error.
template <class Tag>
GovernanceDecoded<GovernanceIdentifier<Tag>> identifier(const nlohmann::json& object, std::string_view key,
                                                        std::string_view path) {
    auto raw = GovernanceDecoding::text(object, key, path);
    if (!raw) return std::unexpected(raw.error());
    auto id = GovernanceIdentifier<Tag>::make(*raw);
    if (!id) return std::unexpected(GovernanceDecodeFailure::of(id.error()));
    return *id;
}

}  // namespace GovernanceIdentityJson

}  // namespace qevkit
