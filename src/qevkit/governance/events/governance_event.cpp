/*
 * Builds, checks, writes and reads governance events whose digest covers their own content and the
 * previous event's digest. `make` hashes a canonical input taken from its arguments, builds the
 * event around that digest and validates it. `validate` recomputes the digest from the current
 * fields and compares it with the stored one. The event JSON and the canonical-input JSON share
 * one member writer, so the stored file and the hashed bytes encode those members the same way and
 * differ only in where the integrity material sits. Decoding parses the bytes, rebuilds each
 * member, then validates, so only an event whose recomputed digest matches comes back.
 */
#include "qevkit/governance/events/governance_event.h"

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/governance/events/canonical_json.h"

namespace qevkit {

namespace {

// Bundles the fields into the digest input. The three string arguments are taken by value and
// moved in, so a caller that passes an lvalue pays one copy.
GovernanceEventCanonicalInput governanceInputOf(
    std::int64_t schemaVersion, const GovernanceEventID& eventID, const GovernanceEventIdentity& identity,
    const GovernanceProducer& producer, const GovernanceBylawHashes& bylawHashes, TimePoint createdAt,
    GovernancePayloadKind payloadKind, const GovernanceEventPayload& payload, std::string algorithm,
    std::string canonicalization, std::optional<std::string> previousEventDigest) {
    return GovernanceEventCanonicalInput{schemaVersion,
                                         eventID,
                                         identity,
                                         producer,
                                         bylawHashes,
                                         createdAt,
                                         payloadKind,
                                         payload,
                                         std::move(algorithm),
                                         std::move(canonicalization),
                                         std::move(previousEventDigest)};
}

// The members the event and its canonical input share.
void governanceCommonMembers(nlohmann::json& out, std::int64_t schemaVersion, const GovernanceEventID& eventID,
                             const GovernanceEventIdentity& identity, const GovernanceProducer& producer,
                             const GovernanceBylawHashes& bylawHashes, TimePoint createdAt,
                             GovernancePayloadKind payloadKind, const GovernanceEventPayload& payload) {
    // Every key written here appears in both the stored event and the digest input. Changing a key
    // name or value form here changes every digest and makes events already stored fail their
    // integrity check.
    out["schemaVersion"] = schemaVersion;
    out["eventId"] = eventID.rawValue();
    out["identity"] = GovernanceIdentityJson::toJson(identity);
    out["actor"] = GovernanceIdentityJson::toJson(producer);
    out["bylaw"] = GovernanceIdentityJson::toJson(bylawHashes);
    // createdAt reaches the file and the digest only as this text, and decoding parses it back
    // from the same text.
    out["createdAt"] = InternetDateTime::utcSeconds(createdAt);
    // The enum goes out as its raw name; decoding maps it back with fromRawValue and refuses an
    // unknown name.
    out["payloadKind"] = std::string(rawValue(payloadKind));
    out["payload"] = GovernancePayloadJson::toJson(payload);
}

// "2025-03-07T09:05:00Z" and nothing else: the only form the writer makes.
std::optional<TimePoint> governanceDateOf(const std::string& text) { return IsoTimestamp::parseUtcSeconds(text); }

}  // namespace

// Stores the fields without any check. It is private, and both callers here run validate before
// handing the event out.
GovernanceEvent::GovernanceEvent(std::int64_t schemaVersion, GovernanceEventID eventID,
                                 GovernanceEventIdentity identity, GovernanceProducer producer,
                                 GovernanceBylawHashes bylawHashes, TimePoint createdAt,
                                 GovernancePayloadKind payloadKind, GovernanceEventPayload payload,
                                 GovernanceIntegrityMaterial integrity)
    : schemaVersion_(schemaVersion),
      eventID_(std::move(eventID)),
      identity_(std::move(identity)),
      producer_(std::move(producer)),
      bylawHashes_(std::move(bylawHashes)),
      createdAt_(createdAt),
      payloadKind_(payloadKind),
      payload_(std::move(payload)),
      integrity_(std::move(integrity)) {}

// Derives the payload kind from the payload so the two cannot disagree, and fills in the schema
// version, algorithm and canonicalization from GovernanceEventSchema.
GovernanceResult<GovernanceEvent> GovernanceEvent::make(GovernanceEventID eventID, GovernanceEventIdentity identity,
                                                        GovernanceProducer producer, GovernanceBylawHashes bylawHashes,
                                                        TimePoint createdAt, GovernanceEventPayload payload,
                                                        std::optional<std::string> previousEventDigest) {
    const GovernancePayloadKind kind = payload.kind();
    // The digest is computed before the arguments are moved into the event. previousEventDigest is
    // passed here as an lvalue, so it is copied and is still there to move into the integrity
    // material below.
    const std::string digest = GovernanceEventCodec::digest(
        governanceInputOf(GovernanceEventSchema::version, eventID, identity, producer, bylawHashes, createdAt, kind,
                          payload, std::string(GovernanceEventSchema::digestAlgorithm),
                          std::string(GovernanceEventSchema::canonicalization), previousEventDigest));
    GovernanceEvent event(GovernanceEventSchema::version, std::move(eventID), std::move(identity), std::move(producer),
                          std::move(bylawHashes), createdAt, kind, std::move(payload),
                          GovernanceIntegrityMaterial{std::string(GovernanceEventSchema::digestAlgorithm),
                                                      std::string(GovernanceEventSchema::canonicalization), digest,
                                                      std::move(previousEventDigest)});
    // The digest matches by construction, so a failure here comes from the field checks: a blank
    // identity, producer or bylaw field, an invalid payload, or a previousEventDigest that is not
    // 64 hex characters.
    if (auto valid = event.validate(); !valid) return std::unexpected(valid.error());
    return event;
}

// Rebuilds the digest input from the stored fields. eventDigest is left out because a digest
// cannot cover itself.
GovernanceEventCanonicalInput GovernanceEvent::canonicalInput() const {
    return governanceInputOf(schemaVersion_, eventID_, identity_, producer_, bylawHashes_, createdAt_, payloadKind_,
                             payload_, integrity_.algorithm, integrity_.canonicalization,
                             integrity_.previousEventDigest);
}

// Checks run cheapest first and stop at the first failure; the digest is recomputed only after
// every field has passed.
GovernanceResult<void> GovernanceEvent::validate() const {
    if (schemaVersion_ != GovernanceEventSchema::version)
        return std::unexpected(GovernanceEventError::unsupportedSchemaVersion(schemaVersion_));
    if (payloadKind_ != payload_.kind()) return std::unexpected(GovernanceEventError::payloadKindMismatch());
    if (auto r = identity_.validate(); !r) return r;
    if (auto r = producer_.validate(); !r) return r;
    if (auto r = bylawHashes_.validate(); !r) return r;
    if (auto r = payload_.validate(); !r) return r;
    if (integrity_.algorithm != GovernanceEventSchema::digestAlgorithm)
        return std::unexpected(GovernanceEventError::unsupportedDigestAlgorithm(integrity_.algorithm));
    if (integrity_.canonicalization != GovernanceEventSchema::canonicalization)
        return std::unexpected(GovernanceEventError::unsupportedCanonicalization(integrity_.canonicalization));
    if (!GovernanceEventValidation::isSHA256Hex(integrity_.eventDigest))
        return std::unexpected(GovernanceEventError::invalidDigest("integrity.eventDigest"));
    // An absent previous digest is allowed, as for an event that follows no other; a present one
    // must have the hex shape.
    if (integrity_.previousEventDigest && !GovernanceEventValidation::isSHA256Hex(*integrity_.previousEventDigest))
        return std::unexpected(GovernanceEventError::invalidDigest("integrity.previousEventDigest"));
    // Any change to a covered field, previousEventDigest included, gives a different recomputed
    // digest. The error carries the recomputed value as expected and the stored one as actual.
    const std::string recomputed = GovernanceEventCodec::digest(canonicalInput());
    if (recomputed != integrity_.eventDigest)
        return std::unexpected(GovernanceEventError::integrityMismatch(recomputed, integrity_.eventDigest));
    return {};
}

nlohmann::json GovernanceEventCodec::toJson(const GovernanceEvent& event) {
    nlohmann::json out = nlohmann::json::object();
    governanceCommonMembers(out, event.schemaVersion(), event.eventID(), event.identity(), event.producer(),
                            event.bylawHashes(), event.createdAt(), event.payloadKind(), event.payload());
    // The integrity material is nested under "integrity" together with eventDigest. The canonical
    // input instead lifts it to the top and has no eventDigest.
    nlohmann::json integrity = {{"algorithm", event.integrity().algorithm},
                                {"canonicalization", event.integrity().canonicalization},
                                {"eventDigest", event.integrity().eventDigest}};
    // An absent previous digest is left out rather than written as null; decoding reads this key
    // with optionalText.
    if (event.integrity().previousEventDigest)
        integrity["previousEventDigest"] = *event.integrity().previousEventDigest;
    out["integrity"] = std::move(integrity);
    return out;
}

nlohmann::json GovernanceEventCodec::toJson(const GovernanceEventCanonicalInput& input) {
    nlohmann::json out = nlohmann::json::object();
    governanceCommonMembers(out, input.schemaVersion, input.eventID, input.identity, input.producer, input.bylawHashes,
                            input.createdAt, input.payloadKind, input.payload);
    // At the top level, so the digest covers the algorithm and canonicalization names along with
    // the content.
    out["algorithm"] = input.algorithm;
    out["canonicalization"] = input.canonicalization;
    if (input.previousEventDigest) out["previousEventDigest"] = *input.previousEventDigest;
    return out;
}

// The digest bytes come from the same writer, so stored files and hashed bytes share one canonical
// form.
std::string GovernanceEventCodec::encode(const GovernanceEvent& event) { return CanonicalJson::write(toJson(event)); }

std::string GovernanceEventCodec::canonicalBytes(const GovernanceEventCanonicalInput& input) {
    return CanonicalJson::write(toJson(input));
}

// make and validate both hash through here, so they agree on exactly which bytes are hashed.
std::string GovernanceEventCodec::digest(const GovernanceEventCanonicalInput& input) {
    return sha256Hex(canonicalBytes(input));
}

// The qualification is needed: inside the struct an unqualified sha256Hex would find this member
// and call itself.
std::string GovernanceEventCodec::sha256Hex(std::string_view bytes) { return qevkit::sha256Hex(bytes); }

// A failed parse comes back as a discarded value and is reported as a shape failure before any
// member is read.
GovernanceDecoded<GovernanceEvent> GovernanceEventCodec::decode(std::string_view bytes) {
    const nlohmann::json root = BoundedJson::parse(bytes);
    if (root.is_discarded()) return std::unexpected(GovernanceDecodeFailure::shape("The file is not valid JSON."));
    return fromJson(root);
}

// Members are read in a fixed order and the first failure is returned, so a file with several
// faults reports only the earliest in this order. The empty path marks top-level members.
GovernanceDecoded<GovernanceEvent> GovernanceEventCodec::fromJson(const nlohmann::json& object) {
    using namespace GovernanceDecoding;
    if (!object.is_object()) return std::unexpected(GovernanceDecodeFailure::shape("Expected an object at the top."));
    auto schemaVersion = integer(object, "schemaVersion", "");
    if (!schemaVersion) return std::unexpected(schemaVersion.error());
    auto eventID = GovernanceIdentityJson::identifier<GovernanceEventIDTag>(object, "eventId", "");
    if (!eventID) return std::unexpected(eventID.error());
    auto identityObject = objectMember(object, "identity", "");
    if (!identityObject) return std::unexpected(identityObject.error());
    auto identity = GovernanceIdentityJson::identity(**identityObject, "identity");
    if (!identity) return std::unexpected(identity.error());
    auto actorObject = objectMember(object, "actor", "");
    if (!actorObject) return std::unexpected(actorObject.error());
    auto producer = GovernanceIdentityJson::producer(**actorObject, "actor");
    if (!producer) return std::unexpected(producer.error());
    auto bylawObject = objectMember(object, "bylaw", "");
    if (!bylawObject) return std::unexpected(bylawObject.error());
    auto bylaw = GovernanceIdentityJson::bylawHashes(**bylawObject, "bylaw");
    if (!bylaw) return std::unexpected(bylaw.error());
    auto createdText = text(object, "createdAt", "");
    if (!createdText) return std::unexpected(createdText.error());
    // Only the strict whole-second UTC form parses; any other date text is a shape failure.
    const auto createdAt = governanceDateOf(*createdText);
    if (!createdAt)
        return std::unexpected(GovernanceDecodeFailure::shape("createdAt is not a UTC date-time in whole seconds."));
    auto kindText = text(object, "payloadKind", "");
    if (!kindText) return std::unexpected(kindText.error());
    const auto payloadKind = fromRawValue<GovernancePayloadKind>(*kindText);
    if (!payloadKind) return std::unexpected(GovernanceDecodeFailure::shape("Unknown payloadKind."));
    auto payloadObject = objectMember(object, "payload", "");
    if (!payloadObject) return std::unexpected(payloadObject.error());
    auto payload = GovernancePayloadJson::fromJson(**payloadObject);
    if (!payload) return std::unexpected(payload.error());
    auto integrityObject = objectMember(object, "integrity", "");
    if (!integrityObject) return std::unexpected(integrityObject.error());
    // The three required integrity texts are read through a key-to-member table; a missing or
    // non-text one stops decoding.
    GovernanceIntegrityMaterial integrity;
    const std::pair<std::string_view, std::string*> integrityTexts[] = {
        {"algorithm", &integrity.algorithm},
        {"canonicalization", &integrity.canonicalization},
        {"eventDigest", &integrity.eventDigest}};
    for (const auto& [key, target] : integrityTexts) {
        auto value = text(**integrityObject, key, "integrity");
        if (!value) return std::unexpected(value.error());
        *target = std::move(*value);
    }
    // Only previousEventDigest may be absent; any error optionalText reports is passed on.
    auto previous = optionalText(**integrityObject, "previousEventDigest", "integrity");
    if (!previous) return std::unexpected(previous.error());
    integrity.previousEventDigest = std::move(*previous);

    // These typed checks run only after every member has decoded, so a file with both a bad shape
    // and a wrong version reports the shape error.
    if (*schemaVersion != GovernanceEventSchema::version)
        return std::unexpected(
            GovernanceDecodeFailure::of(GovernanceEventError::unsupportedSchemaVersion(*schemaVersion)));
    if (*payloadKind != payload->kind())
        return std::unexpected(GovernanceDecodeFailure::of(GovernanceEventError::payloadKindMismatch()));
    GovernanceEvent event(*schemaVersion, std::move(*eventID), std::move(*identity), std::move(*producer),
                          std::move(*bylaw), *createdAt, *payloadKind, std::move(*payload), std::move(integrity));
    // validate recomputes the digest by re-encoding the decoded values. Key order and white space
    // in the file do not matter, and top-level keys this function never reads play no part, but
    // any changed value fails.
    if (auto valid = event.validate(); !valid) return std::unexpected(GovernanceDecodeFailure::of(valid.error()));
    return event;
}

}  // namespace qevkit
