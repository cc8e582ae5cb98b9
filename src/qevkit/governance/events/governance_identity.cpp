/*
 * Applies the identifier rules, checks that identity, producer and bylaw fields are not blank, and
 * converts those records to and from JSON. Identifier length is measured in grapheme clusters
 * through ICU, with a byte-count shortcut that avoids ICU for short or ASCII text. The decoders
 * check only JSON shape: blank fields pass decoding and are refused later by each record's
 * validate, which the event's validate calls.
 */
#include "qevkit/governance/events/governance_identity.h"

#include <unicode/brkiter.h>

#include <memory>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

namespace {

// The limit counts grapheme clusters, not bytes or code points.
constexpr std::size_t kGovernanceIdentifierMaxCharacters = 200;

// User-perceived characters: ICU's extended grapheme clusters.
std::size_t governanceGraphemeCount(std::string_view text) {
    // Each ASCII byte is counted as one cluster, and ICU is skipped entirely.
    if (UnicodeText::isAscii(text)) return text.size();
    UErrorCode status = U_ZERO_ERROR;
    // A root-locale character break iterator, owned by the unique_ptr.
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString unicodeText = IcuUtf8::unicode(text);
    // When ICU cannot build the iterator, UnicodeText::characterCount gives the count instead.
    if (U_FAILURE(status) || !it) return UnicodeText::characterCount(text);
    it->setText(unicodeText);
    std::size_t count = 0;
    // Each next() returns the boundary after one more cluster until DONE, so count ends as the
    // number of clusters. "e" plus a combining acute (three bytes) counts as 1, and empty text
    // counts as 0.
    it->first();
    while (it->next() != icu::BreakIterator::DONE) ++count;
    return count;
}

// Only the text is checked; every provenance value is accepted.
GovernanceResult<void> governanceProducerFact(const GovernanceProvenanceValue& fact, std::string_view field) {
    return GovernanceEventValidation::requireNonEmpty(fact.value, field);
}

}  // namespace

namespace GovernanceIdentifierRules {

std::optional<std::string> accepted(std::string_view text) {
    const std::string_view trimmed = UnicodeText::trimmed(text);
    if (trimmed.empty()) return std::nullopt;
    // A cluster takes at least one byte, so text of at most 200 bytes cannot exceed 200 clusters,
    // and ICU runs only on longer text. 150 precomposed "é" are 300 bytes but 150 clusters, so
    // they pass.
    if (trimmed.size() > kGovernanceIdentifierMaxCharacters &&
        governanceGraphemeCount(trimmed) > kGovernanceIdentifierMaxCharacters)
        return std::nullopt;
    // With no slash or backslash, the identifier stays a single path component.
    if (trimmed.find('/') != std::string_view::npos || trimmed.find('\\') != std::string_view::npos)
        return std::nullopt;
    // Tested after trimming, so " .. " is refused too.
    if (trimmed == "." || trimmed == "..") return std::nullopt;
    // The identifier stores this trimmed copy, so " abc " becomes "abc".
    return std::string(trimmed);
}

}  // namespace GovernanceIdentifierRules

// Checks run in field order, and the first blank field is the one reported.
GovernanceResult<void> GovernanceEventIdentity::validate() const {
    using GovernanceEventValidation::requireNonEmpty;
    if (auto r = requireNonEmpty(projectID, "projectId"); !r) return r;
    if (auto r = requireNonEmpty(worktreeID, "worktreeId"); !r) return r;
    if (auto r = requireNonEmpty(sessionID, "sessionId"); !r) return r;
    return requireNonEmpty(threadID, "threadId");
}

GovernanceResult<void> GovernanceProducer::validate() const {
    if (auto r = governanceProducerFact(deviceID, "actor.deviceId"); !r) return r;
    if (auto r = governanceProducerFact(lane, "actor.lane"); !r) return r;
    if (auto r = governanceProducerFact(sessionID, "actor.sessionId"); !r) return r;
    if (auto r = governanceProducerFact(declaredModel, "actor.declaredModel"); !r) return r;
    return governanceProducerFact(supervisingSeat, "actor.supervisingSeat");
}

// Optional hashes are checked only when present; one that is present but blank is refused.
GovernanceResult<void> GovernanceBylawHashes::validate() const {
    using GovernanceEventValidation::requireNonEmpty;
    if (auto r = requireNonEmpty(effectiveHash, "bylaw.effectiveHash"); !r) return r;
    if (enterpriseHash)
        if (auto r = requireNonEmpty(*enterpriseHash, "bylaw.enterpriseHash"); !r) return r;
    if (groupHash)
        if (auto r = requireNonEmpty(*groupHash, "bylaw.groupHash"); !r) return r;
    if (deviceHash)
        if (auto r = requireNonEmpty(*deviceHash, "bylaw.deviceHash"); !r) return r;
    return {};
}

namespace GovernanceIdentityJson {

// Provenance is written as its raw name from the same table that fromRawValue reads back.
nlohmann::json toJson(const GovernanceProvenanceValue& value) {
    return {{"value", value.value}, {"provenance", std::string(rawValue(value.provenance))}};
}

nlohmann::json toJson(const GovernanceEventIdentity& identity) {
    return {{"projectId", identity.projectID},
            {"worktreeId", identity.worktreeID},
            {"sessionId", identity.sessionID},
            {"threadId", identity.threadID}};
}

nlohmann::json toJson(const GovernanceProducer& producer) {
    return {{"deviceId", toJson(producer.deviceID)},
            {"lane", toJson(producer.lane)},
            {"sessionId", toJson(producer.sessionID)},
            {"declaredModel", toJson(producer.declaredModel)},
            {"supervisingSeat", toJson(producer.supervisingSeat)}};
}

// Absent optional hashes are left out instead of written as null.
nlohmann::json toJson(const GovernanceBylawHashes& hashes) {
    nlohmann::json out = {{"effectiveHash", hashes.effectiveHash}};
    if (hashes.enterpriseHash) out["enterpriseHash"] = *hashes.enterpriseHash;
    if (hashes.groupHash) out["groupHash"] = *hashes.groupHash;
    if (hashes.deviceHash) out["deviceHash"] = *hashes.deviceHash;
    return out;
}

// Both value and provenance must be text. An unknown provenance name is a shape failure whose
// message names the path.
GovernanceDecoded<GovernanceProvenanceValue> provenanceValue(const nlohmann::json& object, std::string_view path) {
    auto value = GovernanceDecoding::text(object, "value", path);
    if (!value) return std::unexpected(value.error());
    auto raw = GovernanceDecoding::text(object, "provenance", path);
    if (!raw) return std::unexpected(raw.error());
    const auto provenance = fromRawValue<GovernanceProvenance>(*raw);
    if (!provenance)
        return std::unexpected(GovernanceDecodeFailure::shape("Unknown provenance at " +
                                                              GovernanceDecoding::joined(path, "provenance") + "."));
    return GovernanceProvenanceValue{std::move(*value), *provenance};
}

// Copies the four texts through a key-to-member table; blank texts pass here and are refused by
// validate.
GovernanceDecoded<GovernanceEventIdentity> identity(const nlohmann::json& object, std::string_view path) {
    GovernanceEventIdentity out;
    const std::pair<std::string_view, std::string*> fields[] = {{"projectId", &out.projectID},
                                                                {"worktreeId", &out.worktreeID},
                                                                {"sessionId", &out.sessionID},
                                                                {"threadId", &out.threadID}};
    for (const auto& [key, target] : fields) {
        auto value = GovernanceDecoding::text(object, key, path);
        if (!value) return std::unexpected(value.error());
        *target = std::move(*value);
    }
    return out;
}

// Each producer fact is its own nested object holding value and provenance. The error path is
// extended with the key, so a failure names the fact.
GovernanceDecoded<GovernanceProducer> producer(const nlohmann::json& object, std::string_view path) {
    GovernanceProducer out;
    const std::pair<std::string_view, GovernanceProvenanceValue*> fields[] = {
        {"deviceId", &out.deviceID},
        {"lane", &out.lane},
        {"sessionId", &out.sessionID},
        {"declaredModel", &out.declaredModel},
        {"supervisingSeat", &out.supervisingSeat}};
    for (const auto& [key, target] : fields) {
        auto nested = GovernanceDecoding::objectMember(object, key, path);
        if (!nested) return std::unexpected(nested.error());
        auto value = provenanceValue(**nested, GovernanceDecoding::joined(path, key));
        if (!value) return std::unexpected(value.error());
        *target = std::move(*value);
    }
    return out;
}

// effectiveHash is required; the other three may be absent and then stay empty optionals.
GovernanceDecoded<GovernanceBylawHashes> bylawHashes(const nlohmann::json& object, std::string_view path) {
    GovernanceBylawHashes out;
    auto effective = GovernanceDecoding::text(object, "effectiveHash", path);
    if (!effective) return std::unexpected(effective.error());
    out.effectiveHash = std::move(*effective);
    const std::pair<std::string_view, std::optional<std::string>*> fields[] = {
        {"enterpriseHash", &out.enterpriseHash}, {"groupHash", &out.groupHash}, {"deviceHash", &out.deviceHash}};
    for (const auto& [key, target] : fields) {
        auto value = GovernanceDecoding::optionalText(object, key, path);
        if (!value) return std::unexpected(value.error());
        *target = std::move(*value);
    }
    return out;
}

}  // namespace GovernanceIdentityJson

}  // namespace qevkit
