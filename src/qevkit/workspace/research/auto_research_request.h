/*
 * Declares the validated inputs of a bounded research run and the enums that describe its limits
 * and permissions. Sources, snapshots, budgets and requests are built through static make
 * functions that return AutoResearchResult. The fields of sources, snapshots and requests are
 * reachable only through read-only accessors. A request holds its snapshot by value, together with
 * the experiment id, evaluator version, budget and artifact policy. Each enum comes with a name
 * table, an enumNames overload returning it and a compile-time isNameTable check.
 */
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/name_table.h"
#include "qevkit/workspace/research/auto_research_error.h"

namespace qevkit {

// One source of a snapshot: its id in the private index and its content
// digest, held in lower case.
class AutoResearchIndexedSource {
public:
    static AutoResearchResult<AutoResearchIndexedSource> make(std::string_view sourceID, std::string_view digest);
    const std::string& sourceID() const { return sourceID_; }
    const std::string& digest() const { return digest_; }
    // Byte-wise equality: ids that make would reject as canonical duplicates still compare unequal
    // here.
    bool operator==(const AutoResearchIndexedSource&) const = default;

private:
    std::string sourceID_;
    std::string digest_;
};

// The frozen input of a run: its sources in canonical order and an id that
// depends on the sources alone, not on their order or capture time.
class AutoResearchInputSnapshot {
public:
    // Part of the hashed canonical input, so it is bound into every snapshot id.
    static constexpr int schemaVersion = 1;
    static AutoResearchResult<AutoResearchInputSnapshot> make(std::vector<AutoResearchIndexedSource> sources,
                                                              TimePoint capturedAt);
    // The bytes the id is the digest of.
    static std::string canonicalInput(const std::vector<AutoResearchIndexedSource>& sortedSources);

    const std::string& snapshotID() const { return snapshotID_; }
    const std::vector<AutoResearchIndexedSource>& sources() const { return sources_; }
    TimePoint capturedAt() const { return capturedAt_; }
    // Also compares capturedAt, so two snapshots with the same id can still be unequal.
    bool operator==(const AutoResearchInputSnapshot&) const = default;

private:
    std::string snapshotID_;
    std::vector<AutoResearchIndexedSource> sources_;
    // Value-initialized, so a default snapshot holds a defined instant.
    TimePoint capturedAt_{};
};

// Every limit is inclusive.
struct AutoResearchBudget {
    // Times are seconds held as doubles and counts are 64-bit integers. A zero limit is allowed
    // and, being inclusive, permits exactly zero use.
    double maxCPUTimeSeconds = 0;
    double maxWallTimeSeconds = 0;
    std::int64_t maxArtifactFiles = 0;
    std::int64_t maxArtifactBytes = 0;
    // Refuses a negative or non-finite limit, naming its field.
    static AutoResearchResult<AutoResearchBudget> make(double cpu, double wall, std::int64_t files, std::int64_t bytes);
    bool operator==(const AutoResearchBudget&) const = default;
};

// Four values, one for each of the four budget limits.
enum class AutoResearchBudgetResource { cpuTime, wallTime, artifactFiles, artifactBytes };
inline constexpr EnumName<AutoResearchBudgetResource> kAutoResearchBudgetResourceNames[] = {
    {AutoResearchBudgetResource::cpuTime, "cpu_time"},
    {AutoResearchBudgetResource::wallTime, "wall_time"},
    {AutoResearchBudgetResource::artifactFiles, "artifact_files"},
    {AutoResearchBudgetResource::artifactBytes, "artifact_bytes"},
};
constexpr std::span<const EnumName<AutoResearchBudgetResource>> enumNames(AutoResearchBudgetResource) {
    return kAutoResearchBudgetResourceNames;
}
static_assert(isNameTable(kAutoResearchBudgetResourceNames));

// The request stores this choice unchanged.
enum class AutoResearchArtifactPolicy { readOnly, writePrivateArtifacts };
inline constexpr EnumName<AutoResearchArtifactPolicy> kAutoResearchArtifactPolicyNames[] = {
    {AutoResearchArtifactPolicy::readOnly, "readOnly"},
    {AutoResearchArtifactPolicy::writePrivateArtifacts, "writePrivateArtifacts"},
};
constexpr std::span<const EnumName<AutoResearchArtifactPolicy>> enumNames(AutoResearchArtifactPolicy) {
    return kAutoResearchArtifactPolicyNames;
}
static_assert(isNameTable(kAutoResearchArtifactPolicyNames));

// A file an evaluator asks to have written, relative to its experiment folder.
struct AutoResearchArtifact {
    // The bytes to write, held in a string.
    std::string relativePath;
    std::string data;
    bool operator==(const AutoResearchArtifact&) const = default;
};

// Built only through make, because the constructor is private.
class AutoResearchRequest {
public:
    static AutoResearchResult<AutoResearchRequest> make(std::string_view experimentID,
                                                        AutoResearchInputSnapshot snapshot,
                                                        std::string_view evaluatorVersion, AutoResearchBudget budget,
                                                        AutoResearchArtifactPolicy policy);
    const std::string& experimentID() const { return experimentID_; }
    const AutoResearchInputSnapshot& snapshot() const { return snapshot_; }
    const std::string& evaluatorVersion() const { return evaluatorVersion_; }
    const AutoResearchBudget& budget() const { return budget_; }
    AutoResearchArtifactPolicy artifactPolicy() const { return policy_; }
    // Byte-wise, including the snapshot's capture time.
    bool operator==(const AutoResearchRequest&) const = default;

private:
    // Private, so every request passes make's checks on the experiment id and evaluator version.
    AutoResearchRequest(std::string experimentID, AutoResearchInputSnapshot snapshot, std::string evaluatorVersion,
                        AutoResearchBudget budget, AutoResearchArtifactPolicy policy)
        : experimentID_(std::move(experimentID)),
          snapshot_(std::move(snapshot)),
          evaluatorVersion_(std::move(evaluatorVersion)),
          budget_(budget),
          policy_(policy) {}
    std::string experimentID_;
    AutoResearchInputSnapshot snapshot_;
    std::string evaluatorVersion_;
    AutoResearchBudget budget_;
    AutoResearchArtifactPolicy policy_;
};

}  // namespace qevkit
