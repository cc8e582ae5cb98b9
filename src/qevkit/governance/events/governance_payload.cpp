/*
 * Checks, writes and reads the six kinds of governance event payload held in one variant.
 * Validation and JSON writing visit the variant with a rules object or a writer object that has
 * one overload per alternative. Reading goes the other way: fromJson first reads the "kind" text,
 * then a switch reads that kind's members through a reader that keeps only the first decode
 * failure. The JSON is one flat object whose "kind" member comes from the variant index, so it
 * always agrees with the members written beside it.
 */
#include "qevkit/governance/events/governance_payload.h"

namespace qevkit {

namespace {

using GovernanceEventValidation::requireNonEmpty;

// Accepts 0 through 100 inclusive. For example, 0 and 100 pass, while -1 and 101 fail with an
// error that carries the field text, and that text names the range.
GovernanceResult<void> governancePostureInRange(std::int64_t posture, std::string_view field) {
    if (posture < 0 || posture > 100) return std::unexpected(GovernanceEventError::emptyField(std::string(field)));
    return {};
}

// Each overload runs its checks in order and returns the first failure, so a payload with two
// faults reports only the earlier one. Identifiers and enumeration members are not checked here.
struct GovernancePayloadRules {
    GovernanceResult<void> operator()(const GovernanceClaimHeldPayload& p) const {
        return requireNonEmpty(p.resourceID, "payload.resourceId");
    }
    GovernanceResult<void> operator()(const GovernanceClaimConflictPayload& p) const {
        if (auto r = requireNonEmpty(p.resourceID, "payload.resourceId"); !r) return r;
        return requireNonEmpty(p.reason, "payload.reason");
    }
    GovernanceResult<void> operator()(const GovernanceClaimReleasedPayload& p) const {
        if (auto r = requireNonEmpty(p.resourceID, "payload.resourceId"); !r) return r;
        return requireNonEmpty(p.reason, "payload.reason");
    }
    GovernanceResult<void> operator()(const GovernanceReceiptPayload& p) const {
        // Only the recipient's value must be non-empty; the receipt kind and the subject event ID
        // pass as they are.
        return requireNonEmpty(p.recipient.value, "payload.recipient");
    }
    GovernanceResult<void> operator()(const GovernanceLegacyMarkdownPayload& p) const {
        if (auto r = requireNonEmpty(p.sourcePath, "payload.sourcePath"); !r) return r;
        // A count of zero is allowed and only a negative count fails; this is checked before the
        // digest.
        if (p.byteCount < 0) return std::unexpected(GovernanceEventError::invalidLegacyByteCount());
        if (!GovernanceEventValidation::isSHA256Hex(p.sourceDigest))
            return std::unexpected(GovernanceEventError::invalidDigest("payload.sourceDigest"));
        return {};
    }
    GovernanceResult<void> operator()(const GovernanceQevLifecyclePayload& p) const {
        if (auto r = requireNonEmpty(p.findingID, "payload.findingId"); !r) return r;
        if (auto r = requireNonEmpty(p.fromState, "payload.fromState"); !r) return r;
        if (auto r = requireNonEmpty(p.toState, "payload.toState"); !r) return r;
        if (auto r = governancePostureInRange(p.postureBefore, "payload.postureBefore (must be 0...100)"); !r) return r;
        return governancePostureInRange(p.postureAfter, "payload.postureAfter (must be 0...100)");
    }
};

// Adds one alternative's members to a JSON object that the caller holds by reference. It writes no
// "kind", since toJson sets that before visiting. Member names end in "Id" where the C++ fields
// end in "ID", and fromJson reads these same names back.
struct GovernancePayloadWriter {
    nlohmann::json& out;
    void operator()(const GovernanceClaimHeldPayload& p) const {
        out["claimId"] = p.claimID.rawValue();
        out["resourceId"] = p.resourceID;
    }
    void operator()(const GovernanceClaimConflictPayload& p) const {
        out["claimId"] = p.claimID.rawValue();
        out["againstClaimId"] = p.againstClaimID.rawValue();
        out["resourceId"] = p.resourceID;
        out["reason"] = p.reason;
    }
    void operator()(const GovernanceClaimReleasedPayload& p) const {
        out["claimId"] = p.claimID.rawValue();
        out["resourceId"] = p.resourceID;
        out["reason"] = p.reason;
    }
    void operator()(const GovernanceReceiptPayload& p) const {
        // Enumerations are written as the text rawValue gives for them, which fromRawValue maps
        // back when reading.
        out["receiptKind"] = std::string(rawValue(p.receiptKind));
        out["subjectEventId"] = p.subjectEventID.rawValue();
        out["recipient"] = GovernanceIdentityJson::toJson(p.recipient);
    }
    void operator()(const GovernanceLegacyMarkdownPayload& p) const {
        out["sourcePath"] = p.sourcePath;
        out["sourceDigest"] = p.sourceDigest;
        out["byteCount"] = p.byteCount;
        out["verification"] = std::string(rawValue(p.verification));
    }
    void operator()(const GovernanceQevLifecyclePayload& p) const {
        out["findingId"] = p.findingID;
        out["fromState"] = p.fromState;
        out["toState"] = p.toState;
        out["postureBefore"] = p.postureBefore;
        out["postureAfter"] = p.postureAfter;
    }
};

// The path prefix handed to every decoding helper, so that an error names the member under
// "payload".
constexpr std::string_view kGovernancePayloadPath = "payload";

// Reads a text member and maps it to an enumerator with fromRawValue. A missing or non-text member
// fails with the text reader's own error. A text that fromRawValue rejects fails as a shape error
// that names the joined path.
template <class E>
GovernanceDecoded<E> governanceRawValueMember(const nlohmann::json& object, std::string_view key) {
    auto raw = GovernanceDecoding::text(object, key, kGovernancePayloadPath);
    if (!raw) return std::unexpected(raw.error());
    const auto value = fromRawValue<E>(*raw);
    if (!value)
        return std::unexpected(GovernanceDecodeFailure::shape(
            "Unknown value at " + GovernanceDecoding::joined(kGovernancePayloadPath, key) + "."));
    return *value;
}

// Reads each member in turn and stops at the first that fails.
struct GovernancePayloadReader {
    const nlohmann::json& object;
    // Empty until a read fails. The first error is kept, and after that the text, integer, raw and
    // provenanceValue reads return empty or zero values without touching the object.
    std::optional<GovernanceDecodeFailure> failure;

    std::string text(std::string_view key) {
        if (failure) return {};
        auto v = GovernanceDecoding::text(object, key, kGovernancePayloadPath);
        // The comma expression records the error and then returns an empty string.
        if (!v) return failure = v.error(), std::string();
        return std::move(*v);
    }
    std::int64_t integer(std::string_view key) {
        if (failure) return 0;
        auto v = GovernanceDecoding::integer(object, key, kGovernancePayloadPath);
        if (!v) return failure = v.error(), 0;
        return *v;
    }
    template <class Tag>
    GovernanceIdentifier<Tag> identifier(std::string_view key) {
        // Unlike the other reads, this one runs even after a failure. It records its own error
        // only when none is held yet, so the earliest error still wins. On error it returns the
        // identifier made from "unread", and fromJson then returns the failure instead of the
        // payload built from it.
        auto v = GovernanceIdentityJson::identifier<Tag>(object, key, kGovernancePayloadPath);
        if (!v) {
            if (!failure) failure = v.error();
            return *GovernanceIdentifier<Tag>::make("unread");
        }
        return *v;
    }
    template <class E>
    E raw(std::string_view key) {
        if (failure) return E{};
        auto v = governanceRawValueMember<E>(object, key);
        if (!v) return failure = v.error(), E{};
        return *v;
    }
    GovernanceProvenanceValue provenanceValue(std::string_view key) {
        if (failure) return {};
        // The member must be a nested object. Its contents are then decoded under the joined path,
        // so an error inside it names that path.
        auto nested = GovernanceDecoding::objectMember(object, key, kGovernancePayloadPath);
        if (!nested) return failure = nested.error(), GovernanceProvenanceValue{};
        auto v =
            GovernanceIdentityJson::provenanceValue(**nested, GovernanceDecoding::joined(kGovernancePayloadPath, key));
        if (!v) return failure = v.error(), GovernanceProvenanceValue{};
        return *v;
    }
};

}  // namespace

// Runs the rules overload for whichever alternative the variant holds.
GovernanceResult<void> GovernanceEventPayload::validate() const { return std::visit(GovernancePayloadRules{}, value); }

namespace GovernancePayloadJson {

nlohmann::json toJson(const GovernanceEventPayload& payload) {
    nlohmann::json out = nlohmann::json::object();
    // The kind is taken from the variant index, so it always matches the members the writer adds
    // next.
    out["kind"] = std::string(rawValue(payload.kind()));
    std::visit(GovernancePayloadWriter{out}, payload.value);
    return out;
}

GovernanceDecoded<GovernanceEventPayload> fromJson(const nlohmann::json& object) {
    // The kind is read before anything else; a missing or unknown kind returns at once, before any
    // other member is read.
    auto kind = governanceRawValueMember<GovernancePayloadKind>(object, "kind");
    if (!kind) return std::unexpected(kind.error());
    GovernancePayloadReader in{object, std::nullopt};
    std::optional<GovernanceEventPayload> payload;
    switch (*kind) {
        case GovernancePayloadKind::claimHeld: {
            // Members are read in the order listed. When several are missing or malformed, the
            // first one in this order is the error returned.
            auto claim = in.identifier<GovernanceClaimIDTag>("claimId");
            payload = GovernanceEventPayload{GovernanceClaimHeldPayload{claim, in.text("resourceId")}};
            break;
        }
        case GovernancePayloadKind::claimConflict: {
            auto claim = in.identifier<GovernanceClaimIDTag>("claimId");
            auto against = in.identifier<GovernanceClaimIDTag>("againstClaimId");
            auto resource = in.text("resourceId");
            payload =
                GovernanceEventPayload{GovernanceClaimConflictPayload{claim, against, resource, in.text("reason")}};
            break;
        }
        case GovernancePayloadKind::claimReleased: {
            auto claim = in.identifier<GovernanceClaimIDTag>("claimId");
            auto resource = in.text("resourceId");
            payload = GovernanceEventPayload{GovernanceClaimReleasedPayload{claim, resource, in.text("reason")}};
            break;
        }
        case GovernancePayloadKind::receipt: {
            auto receiptKind = in.raw<GovernanceReceiptKind>("receiptKind");
            auto subject = in.identifier<GovernanceEventIDTag>("subjectEventId");
            payload =
                GovernanceEventPayload{GovernanceReceiptPayload{receiptKind, subject, in.provenanceValue("recipient")}};
            break;
        }
        case GovernancePayloadKind::legacyMarkdownImported: {
            auto path = in.text("sourcePath");
            auto digest = in.text("sourceDigest");
            auto bytes = in.integer("byteCount");
            payload = GovernanceEventPayload{GovernanceLegacyMarkdownPayload{
                path, digest, bytes, in.raw<GovernanceLegacyVerification>("verification")}};
            break;
        }
        case GovernancePayloadKind::qevLifecycleTransition: {
            auto finding = in.text("findingId");
            auto from = in.text("fromState");
            auto to = in.text("toState");
            auto before = in.integer("postureBefore");
            payload = GovernanceEventPayload{
                GovernanceQevLifecyclePayload{finding, from, to, before, in.integer("postureAfter")}};
            break;
        }
    }
    // A recorded read failure wins over the payload that was built. payload stays empty only when
    // the kind matched no case, which gives the "Unknown payload." shape error.
    if (in.failure || !payload)
        return std::unexpected(in.failure.value_or(GovernanceDecodeFailure::shape("Unknown payload.")));
    return std::move(*payload);
}

}  // namespace GovernancePayloadJson

}  // namespace qevkit
