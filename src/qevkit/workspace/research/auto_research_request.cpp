/*
 * Builds and checks the values a research request is made of. Each make function validates its raw
 * inputs and returns either the value or an AutoResearchError naming what was refused, so a
 * request is assembled only from parts that passed. A snapshot sorts its sources canonically and
 * takes its id from the SHA-256 of a canonical JSON listing of them. The request then carries that
 * snapshot with a path-safe experiment id, a trimmed evaluator version, a budget and an artifact
 * policy.
 */
#include "qevkit/workspace/research/auto_research_request.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/governance/events/canonical_json.h"
#include "qevkit/workspace/research/auto_research_validation.h"

namespace qevkit {

AutoResearchResult<AutoResearchIndexedSource> AutoResearchIndexedSource::make(std::string_view sourceID,
                                                                              std::string_view digest) {
    // The id is trimmed and limited to 512 user characters; the digest is checked exactly as
    // given, without trimming.
    auto id = AutoResearchValidation::token(sourceID, "sourceID", 512);
    if (!id) return std::unexpected(id.error());
    if (!AutoResearchValidation::isSHA256Hex(digest))
        return std::unexpected(AutoResearchError(AutoResearchError::Kind::invalidDigest, "digest"));
    AutoResearchIndexedSource source;
    source.sourceID_ = std::move(*id);
    source.digest_ = std::string(digest);
    // Lower-casing makes digests that differ only in letter case identical, so "AB12..." and
    // "ab12..." give the same source and therefore the same snapshot id.
    for (char& c : source.digest_)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return source;
}

std::string AutoResearchInputSnapshot::canonicalInput(const std::vector<AutoResearchIndexedSource>& sortedSources) {
    nlohmann::json sources = nlohmann::json::array();
    for (const auto& source : sortedSources)
        sources.push_back({{"sourceID", source.sourceID()}, {"digest", source.digest()}});
    // schemaVersion is part of the hashed bytes, so changing it changes every snapshot id.
    return CanonicalJson::write({{"schemaVersion", schemaVersion}, {"sources", std::move(sources)}});
}

AutoResearchResult<AutoResearchInputSnapshot> AutoResearchInputSnapshot::make(
    std::vector<AutoResearchIndexedSource> sources, TimePoint capturedAt) {
    if (sources.empty()) return std::unexpected(AutoResearchError(AutoResearchError::Kind::emptyInputSnapshot));
    // A pairwise check, quadratic in the source count, that reports the later of two canonically
    // equal ids. Refusing such pairs also stops the sort below from leaving equivalent ids in
    // input order, which would make the id depend on that order.
    for (std::size_t i = 1; i < sources.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (UnicodeText::canonicalCompare(sources[i].sourceID(), sources[j].sourceID()) == 0)
                return std::unexpected(
                    AutoResearchError(AutoResearchError::Kind::duplicateSourceID, sources[i].sourceID()));
    // A stable sort by canonical order, so the same sources given in any order yield the same
    // canonicalInput and the same id.
    std::ranges::stable_sort(
        sources, [](const auto& a, const auto& b) { return UnicodeText::canonicalLess(a.sourceID(), b.sourceID()); });
    AutoResearchInputSnapshot snapshot;
    // capturedAt is not hashed: the same sources captured at different times share an id.
    snapshot.snapshotID_ = "snapshot-" + AutoResearchCodec::sha256Hex(canonicalInput(sources));
    snapshot.sources_ = std::move(sources);
    snapshot.capturedAt_ = capturedAt;
    return snapshot;
}

AutoResearchResult<AutoResearchBudget> AutoResearchBudget::make(double cpu, double wall, std::int64_t files,
                                                                std::int64_t bytes) {
    const auto refused = [](const char* field) {
        return std::unexpected(AutoResearchError(AutoResearchError::Kind::invalidBudget, field));
    };
    // Checks run in field order and only the first failure is reported. NaN and infinities fail
    // isfinite, while zero is accepted; make(-1, NaN, 0, 0) names maxCPUTimeSeconds.
    if (!std::isfinite(cpu) || cpu < 0) return refused("maxCPUTimeSeconds");
    if (!std::isfinite(wall) || wall < 0) return refused("maxWallTimeSeconds");
    if (files < 0) return refused("maxArtifactFiles");
    if (bytes < 0) return refused("maxArtifactBytes");
    return AutoResearchBudget{cpu, wall, files, bytes};
}

AutoResearchResult<AutoResearchRequest> AutoResearchRequest::make(std::string_view experimentID,
                                                                  AutoResearchInputSnapshot snapshot,
                                                                  std::string_view evaluatorVersion,
                                                                  AutoResearchBudget budget,
                                                                  AutoResearchArtifactPolicy policy) {
    // The experiment id must be path-safe and at most 200 characters, and the version a token of
    // at most 160. Both are stored trimmed. The snapshot and budget are not checked again here.
    auto id = AutoResearchValidation::pathSafeIdentifier(experimentID, "experimentID");
    if (!id) return std::unexpected(id.error());
    auto version = AutoResearchValidation::token(evaluatorVersion, "evaluatorVersion", 160);
    if (!version) return std::unexpected(version.error());
    return AutoResearchRequest(std::move(*id), std::move(snapshot), std::move(*version), budget, policy);
}

}  // namespace qevkit
