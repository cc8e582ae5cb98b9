#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/governance/events/governance_payload.h"

namespace qevkit {

namespace GovernanceEventSchema {
inline constexpr std::int64_t version = 2;
inline constexpr std::string_view digestAlgorithm = "sha256";
inline constexpr std::string_view canonicalization = "json.sortedKeys.utf8";
}  // namespace GovernanceEventSchema

struct GovernanceIntegrityMaterial {
    std::string algorithm;
    std::string canonicalization;
    std::string eventDigest;
    std::optional<std::string> previousEventDigest;
    bool operator==(const GovernanceIntegrityMaterial&) const = default;
};

// What an event's digest is taken over: the event without its own digest,
// with the algorithm, canonicalization and previous digest lifted to the top.
struct GovernanceEventCanonicalInput {
    std::int64_t schemaVersion = GovernanceEventSchema::version;
    GovernanceEventID eventID;
    GovernanceEventIdentity identity;
    GovernanceProducer producer;
    GovernanceBylawHashes bylawHashes;
    TimePoint createdAt;
    GovernancePayloadKind payloadKind = GovernancePayloadKind::qevLifecycleTransition;
    GovernanceEventPayload payload;
    std::string algorithm;
    std::string canonicalization;
    std::optional<std::string> previousEventDigest;
    bool operator==(const GovernanceEventCanonicalInput&) const = default;
};

// One self-validating record of something that happened to a finding or a
// claim: its digest covers its own content and, when it follows another
// event, that event's digest, so a chain of them is tamper-evident link by
// link. Only `make` and `GovernanceEventCodec::decode` give one, and both
// validate it first.
class GovernanceEvent {
public:
    static GovernanceResult<GovernanceEvent> make(GovernanceEventID eventID, GovernanceEventIdentity identity,
                                                  GovernanceProducer producer, GovernanceBylawHashes bylawHashes,
                                                  TimePoint createdAt, GovernanceEventPayload payload,
                                                  std::optional<std::string> previousEventDigest);

    GovernanceResult<void> validate() const;

    std::int64_t schemaVersion() const { return schemaVersion_; }
    const GovernanceEventID& eventID() const { return eventID_; }
    const GovernanceEventID& id() const { return eventID_; }
    const GovernanceEventIdentity& identity() const { return identity_; }
    const GovernanceProducer& producer() const { return producer_; }
    const GovernanceBylawHashes& bylawHashes() const { return bylawHashes_; }
    TimePoint createdAt() const { return createdAt_; }
    GovernancePayloadKind payloadKind() const { return payloadKind_; }
    const GovernanceEventPayload& payload() const { return payload_; }
    const GovernanceIntegrityMaterial& integrity() const { return integrity_; }

    GovernanceEventCanonicalInput canonicalInput() const;

    // Every field, the time to its full precision.
    bool operator==(const GovernanceEvent&) const = default;

private:
    friend struct GovernanceEventCodec;
    GovernanceEvent(std::int64_t schemaVersion, GovernanceEventID eventID, GovernanceEventIdentity identity,
                    GovernanceProducer producer, GovernanceBylawHashes bylawHashes, TimePoint createdAt,
                    GovernancePayloadKind payloadKind, GovernanceEventPayload payload,
                    GovernanceIntegrityMaterial integrity);

    std::int64_t schemaVersion_;
    GovernanceEventID eventID_;
    GovernanceEventIdentity identity_;
    GovernanceProducer producer_;
    GovernanceBylawHashes bylawHashes_;
    TimePoint createdAt_;
    GovernancePayloadKind payloadKind_;
    GovernanceEventPayload payload_;
    GovernanceIntegrityMaterial integrity_;
};

// The event's JSON: canonical bytes (sorted keys, no white space, the
// solidus escaped, UTC whole seconds) for the digest and for the stored
// file alike; reading verifies by re-encoding what was read, never by
// hashing the stored bytes.
struct GovernanceEventCodec {
    static nlohmann::json toJson(const GovernanceEvent& event);
    static nlohmann::json toJson(const GovernanceEventCanonicalInput& input);
    // The canonical bytes of the event: what the store writes.
    static std::string encode(const GovernanceEvent& event);
    // The canonical bytes of the input, and their digest.
    static std::string canonicalBytes(const GovernanceEventCanonicalInput& input);
    static std::string digest(const GovernanceEventCanonicalInput& input);
    static std::string sha256Hex(std::string_view bytes);

    // Only a valid event comes back.
    static GovernanceDecoded<GovernanceEvent> decode(std::string_view bytes);
    static GovernanceDecoded<GovernanceEvent> fromJson(const nlohmann::json& object);
};

}  // namespace qevkit
