/*
 * Converts research receipts, input snapshots and requests to canonical JSON text and back.
 * Encoding builds nlohmann objects and hands them to CanonicalJson::write. Decoding reads through
 * small field readers that throw, and researchDecode turns those throws into a DecodeFailure.
 * Decoded snapshots and requests are rebuilt through their make functions, so they pass the same
 * validation as freshly built ones, and a stored snapshot ID must match the one derived from its
 * sources.
 */
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/governance/events/canonical_json.h"
#include "qevkit/workspace/research/auto_research_receipt.h"

namespace qevkit::AutoResearchJson {

namespace {

using Json = nlohmann::json;

// Thrown within these readers for shape errors and caught in researchDecode; unlike
// AutoResearchError it carries no error kind.
struct ResearchJsonProblem {
    std::string message;
};

// A non-object is reported as a missing member too, e.g. reading "sourceID" from a number throws
// "missing sourceID".
const Json& researchMember(const Json& object, const char* name) {
    if (!object.is_object() || !object.contains(name)) throw ResearchJsonProblem{std::string("missing ") + name};
    return object.at(name);
}

std::string researchString(const Json& object, const char* name) {
    const Json& value = researchMember(object, name);
    if (!value.is_string()) throw ResearchJsonProblem{std::string(name) + " is not a string"};
    return value.get<std::string>();
}

// Accepts signed integers and unsigned ones up to the int64 maximum; a float such as 3.0 or an
// unsigned value above the maximum is rejected.
std::int64_t researchInteger(const Json& object, const char* name) {
    const Json& value = researchMember(object, name);
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max())
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    throw ResearchJsonProblem{std::string(name) + " is not a 64-bit integer"};
}

// Any JSON number serves, integers included, so a budget written as 5 reads as 5.0.
double researchDouble(const Json& object, const char* name) {
    const Json& value = researchMember(object, name);
    if (!value.is_number()) throw ResearchJsonProblem{std::string(name) + " is not a number"};
    return value.get<double>();
}

// Only the 20-character form YYYY-MM-DDTHH:MM:SSZ reaches the parser; fractional seconds or a
// numeric offset fail the length or suffix test first.
TimePoint researchInstant(const std::string& text, const char* name) {
    const auto parsed =
        text.size() == 20 && text.back() == 'Z' ? IsoTimestamp::parseInternetDateTime(text) : std::nullopt;
    if (!parsed) throw ResearchJsonProblem{std::string(name) + " is not an internet date-time"};
    return *parsed;
}

// An absent member and an explicit null both mean none; any other non-string still throws.
std::optional<std::string> researchOptionalString(const Json& object, const char* name) {
    if (!object.contains(name) || object.at(name).is_null()) return std::nullopt;
    return researchString(object, name);
}

Json researchBudgetJson(const AutoResearchBudget& budget) {
    return {{"maxCPUTimeSeconds", budget.maxCPUTimeSeconds},
            {"maxWallTimeSeconds", budget.maxWallTimeSeconds},
            {"maxArtifactFiles", budget.maxArtifactFiles},
            {"maxArtifactBytes", budget.maxArtifactBytes}};
}

AutoResearchBudget researchBudgetOf(const Json& object) {
    return {researchDouble(object, "maxCPUTimeSeconds"), researchDouble(object, "maxWallTimeSeconds"),
            researchInteger(object, "maxArtifactFiles"), researchInteger(object, "maxArtifactBytes")};
}

Json researchSnapshotJson(const AutoResearchInputSnapshot& snapshot) {
    Json sources = Json::array();
    for (const auto& source : snapshot.sources())
        sources.push_back({{"sourceID", source.sourceID()}, {"digest", source.digest()}});
    return {{"schemaVersion", AutoResearchInputSnapshot::schemaVersion},
            {"snapshotID", snapshot.snapshotID()},
            {"sources", std::move(sources)},
            {"capturedAt", InternetDateTime::utcSeconds(snapshot.capturedAt())}};
}

// Throws ResearchJsonProblem or AutoResearchError.
AutoResearchInputSnapshot researchSnapshotOf(const Json& object) {
    // The version is checked before anything else, so a snapshot of another schema fails as
    // invalidValue with payload "schemaVersion".
    if (researchInteger(object, "schemaVersion") != AutoResearchInputSnapshot::schemaVersion)
        throw AutoResearchError(AutoResearchError::Kind::invalidValue, "schemaVersion");
    const Json& list = researchMember(object, "sources");
    if (!list.is_array()) throw ResearchJsonProblem{"sources is not an array"};
    std::vector<AutoResearchIndexedSource> sources;
    for (const auto& item : list) {
        // Each source goes through make, and its AutoResearchError is rethrown unchanged for
        // researchDecode to keep.
        auto source = AutoResearchIndexedSource::make(researchString(item, "sourceID"), researchString(item, "digest"));
        if (!source) throw source.error();
        sources.push_back(std::move(*source));
    }
    const TimePoint capturedAt = researchInstant(researchString(object, "capturedAt"), "capturedAt");
    auto rebuilt = AutoResearchInputSnapshot::make(std::move(sources), capturedAt);
    if (!rebuilt) throw rebuilt.error();
    // The stored ID is not taken on trust: make derives its own from the sources and capture time,
    // and a mismatch fails.
    if (researchString(object, "snapshotID") != rebuilt->snapshotID())
        throw AutoResearchError(AutoResearchError::Kind::invalidValue, "snapshotID");
    return std::move(*rebuilt);
}

// Only the three caught exception types become a DecodeFailure: an AutoResearchError keeps its
// kind alongside its localized description, while the other two carry only a message. Any other
// exception propagates.
template <class T, class Read>
Decoded<T> researchDecode(std::string_view text, Read read) {
    try {
        return read(Json::parse(text));
    } catch (const AutoResearchError& error) {
        return std::unexpected(DecodeFailure{error, error.description()});
    } catch (const ResearchJsonProblem& problem) {
        return std::unexpected(DecodeFailure{std::nullopt, problem.message});
    } catch (const Json::exception& error) {
        return std::unexpected(DecodeFailure{std::nullopt, error.what()});
    }
}

}  // namespace

// Returns nullopt instead of text when the score or any metric is not finite, since JSON has no
// number for NaN or infinity.
std::optional<std::string> encode(const AutoResearchReceipt& receipt) {
    if (receipt.score && !std::isfinite(*receipt.score)) return std::nullopt;
    Json metrics = Json::object();
    for (const auto& [name, value] : receipt.metrics) {
        if (!std::isfinite(value)) return std::nullopt;
        metrics[name] = value;
    }
    Json artifacts = Json::array();
    for (const auto& artifact : receipt.artifactReceipts)
        artifacts.push_back(
            {{"relativePath", artifact.relativePath}, {"byteCount", artifact.byteCount}, {"digest", artifact.digest}});
    const auto& r = receipt.resources;
    // Provenance always carries the two fixed kinds that decodeReceipt demands.
    Json object = {
        {"experimentID", receipt.experimentID},
        {"snapshotID", receipt.snapshotID},
        {"evaluatorVersion", receipt.evaluatorVersion},
        {"status", rawValue(receipt.status)},
        {"metrics", std::move(metrics)},
        {"budget", researchBudgetJson(receipt.budget)},
        {"resources",
         {{"wallTimeSeconds", r.wallTimeSeconds},
          {"cpuTimeSeconds", r.cpuTimeSeconds},
          {"producedArtifactFiles", r.producedArtifactFiles},
          {"producedArtifactBytes", r.producedArtifactBytes},
          {"persistedArtifactFiles", r.persistedArtifactFiles},
          {"persistedArtifactBytes", r.persistedArtifactBytes}}},
        {"artifactReceipts", std::move(artifacts)},
        {"provenance",
         {{"inputKind", "indexed_local_sources"},
          {"evaluatorKind", "local_deterministic"},
          {"sourceIDs", receipt.provenance.sourceIDs},
          {"sourceDigests", receipt.provenance.sourceDigests}}},
    };
    // Optional fields are left out when absent; decodeReceipt treats absence and null alike.
    if (receipt.score) object["score"] = *receipt.score;
    if (receipt.startedAt) object["startedAt"] = InternetDateTime::utcSeconds(*receipt.startedAt);
    if (receipt.finishedAt) object["finishedAt"] = InternetDateTime::utcSeconds(*receipt.finishedAt);
    if (receipt.failure) object["failure"] = rawValue(*receipt.failure);
    return CanonicalJson::write(object);
}

Decoded<AutoResearchReceipt> decodeReceipt(std::string_view json) {
    return researchDecode<AutoResearchReceipt>(json, [](const Json& object) {
        AutoResearchReceipt out;
        out.experimentID = researchString(object, "experimentID");
        out.snapshotID = researchString(object, "snapshotID");
        out.evaluatorVersion = researchString(object, "evaluatorVersion");
        const auto status = fromRawValue<AutoResearchReceiptStatus>(researchString(object, "status"));
        if (!status) throw ResearchJsonProblem{"unknown status"};
        out.status = *status;
        if (object.contains("score") && !object.at("score").is_null()) out.score = researchDouble(object, "score");
        const Json& metrics = researchMember(object, "metrics");
        if (!metrics.is_object()) throw ResearchJsonProblem{"metrics is not an object"};
        // Each metric value may be any JSON number, and keys are taken as written, without the
        // name checks applied to fresh evaluations.
        for (const auto& [name, value] : metrics.items()) {
            if (!value.is_number()) throw ResearchJsonProblem{"a metric is not a number"};
            out.metrics[name] = value.get<double>();
        }
        if (auto at = researchOptionalString(object, "startedAt")) out.startedAt = researchInstant(*at, "startedAt");
        if (auto at = researchOptionalString(object, "finishedAt")) out.finishedAt = researchInstant(*at, "finishedAt");
        out.budget = researchBudgetOf(researchMember(object, "budget"));
        const Json& r = researchMember(object, "resources");
        // Positional initialization: the six values follow the member order of
        // AutoResearchResourceUsage, and a missing key in any of them fails the decode.
        out.resources = {researchDouble(r, "wallTimeSeconds"),         researchDouble(r, "cpuTimeSeconds"),
                         researchInteger(r, "producedArtifactFiles"),  researchInteger(r, "producedArtifactBytes"),
                         researchInteger(r, "persistedArtifactFiles"), researchInteger(r, "persistedArtifactBytes")};
        const Json& artifacts = researchMember(object, "artifactReceipts");
        if (!artifacts.is_array()) throw ResearchJsonProblem{"artifactReceipts is not an array"};
        for (const auto& item : artifacts)
            out.artifactReceipts.push_back({researchString(item, "relativePath"), researchInteger(item, "byteCount"),
                                            researchString(item, "digest")});
        const Json& provenance = researchMember(object, "provenance");
        // Any other provenance kind is refused, matching the constants encode writes.
        if (researchString(provenance, "inputKind") != "indexed_local_sources" ||
            researchString(provenance, "evaluatorKind") != "local_deterministic")
            throw ResearchJsonProblem{"unknown provenance kind"};
        for (const char* name : {"sourceIDs", "sourceDigests"}) {
            const Json& list = researchMember(provenance, name);
            if (!list.is_array()) throw ResearchJsonProblem{std::string(name) + " is not an array"};
            // Binds to the list named by the loop variable, so both arrays share one reading loop.
            auto& into =
                std::string_view(name) == "sourceIDs" ? out.provenance.sourceIDs : out.provenance.sourceDigests;
            for (const auto& item : list) {
                if (!item.is_string()) throw ResearchJsonProblem{std::string(name) + " holds a non-string"};
                into.push_back(item.get<std::string>());
            }
        }
        // An unknown failure code fails the whole decode instead of being dropped.
        if (auto failure = researchOptionalString(object, "failure")) {
            const auto code = fromRawValue<AutoResearchFailureCode>(*failure);
            if (!code) throw ResearchJsonProblem{"unknown failure code"};
            out.failure = *code;
        }
        return out;
    });
}

// Returns text directly, since the snapshot's fields include no floating values that could be
// non-finite.
std::string encode(const AutoResearchInputSnapshot& snapshot) {
    return CanonicalJson::write(researchSnapshotJson(snapshot));
}

Decoded<AutoResearchInputSnapshot> decodeSnapshot(std::string_view json) {
    return researchDecode<AutoResearchInputSnapshot>(json,
                                                     [](const Json& object) { return researchSnapshotOf(object); });
}

std::string encode(const AutoResearchRequest& request) {
    return CanonicalJson::write({{"experimentID", request.experimentID()},
                                 {"snapshot", researchSnapshotJson(request.snapshot())},
                                 {"evaluatorVersion", request.evaluatorVersion()},
                                 {"budget", researchBudgetJson(request.budget())},
                                 {"artifactPolicy", rawValue(request.artifactPolicy())}});
}

// Fields are read in written order, so the first missing or malformed one is the one reported;
// make then validates them together.
Decoded<AutoResearchRequest> decodeRequest(std::string_view json) {
    return researchDecode<AutoResearchRequest>(json, [](const Json& object) {
        const std::string experimentID = researchString(object, "experimentID");
        AutoResearchInputSnapshot snapshot = researchSnapshotOf(researchMember(object, "snapshot"));
        const std::string version = researchString(object, "evaluatorVersion");
        const AutoResearchBudget budget = researchBudgetOf(researchMember(object, "budget"));
        const auto policy = fromRawValue<AutoResearchArtifactPolicy>(researchString(object, "artifactPolicy"));
        if (!policy) throw ResearchJsonProblem{"unknown artifact policy"};
        auto request = AutoResearchRequest::make(experimentID, std::move(snapshot), version, budget, *policy);
        if (!request) throw request.error();
        return std::move(*request);
    });
}

}  // namespace qevkit::AutoResearchJson
