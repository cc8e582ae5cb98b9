/*
 * Declares the record a bounded research run leaves behind and the JSON forms it is read and
 * written in. A receipt repeats the request's identity (experiment, snapshot id, evaluator
 * version, budget). It adds the run's outcome: status, an optional failure code, an optional
 * score, named metrics and optional start and finish instants. It also holds the resources spent,
 * one receipt per written artifact, and provenance built from the input snapshot.
 * AutoResearchRunResult pairs a receipt with an evaluation when one is present, and
 * AutoResearchJson turns receipts, snapshots and requests into JSON and back.
 */
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/workspace/research/auto_research_request.h"

namespace qevkit {

enum class AutoResearchReceiptStatus { planned, running, completed, cancelled, budgetExceeded, failed };
inline constexpr EnumName<AutoResearchReceiptStatus> kAutoResearchReceiptStatusNames[] = {
    {AutoResearchReceiptStatus::planned, "planned"},
    {AutoResearchReceiptStatus::running, "running"},
    {AutoResearchReceiptStatus::completed, "completed"},
    {AutoResearchReceiptStatus::cancelled, "cancelled"},
    {AutoResearchReceiptStatus::budgetExceeded, "budgetExceeded"},
    {AutoResearchReceiptStatus::failed, "failed"},
};
// The enum parameter is only a tag: any value of the type reaches the same table, and the value
// itself is ignored.
constexpr std::span<const EnumName<AutoResearchReceiptStatus>> enumNames(AutoResearchReceiptStatus) {
    return kAutoResearchReceiptStatusNames;
}
// Checked at compile time, so an edit that isNameTable rejects fails the build.
static_assert(isNameTable(kAutoResearchReceiptStatusNames));

enum class AutoResearchFailureCode {
    cancellationRequested,
    cpuBudgetExceeded,
    wallBudgetExceeded,
    artifactFileBudgetExceeded,
    artifactByteBudgetExceeded,
    evaluatorFailed,
    invalidEvaluation,
    invalidArtifact,
    privateWorkspaceUnavailable,
    artifactWriteFailed,
};
// Failure texts are snake_case while the status texts above keep the enumerator spelling. Changing
// a text changes what enumNames reports for that value.
inline constexpr EnumName<AutoResearchFailureCode> kAutoResearchFailureCodeNames[] = {
    {AutoResearchFailureCode::cancellationRequested, "cancellation_requested"},
    {AutoResearchFailureCode::cpuBudgetExceeded, "cpu_budget_exceeded"},
    {AutoResearchFailureCode::wallBudgetExceeded, "wall_budget_exceeded"},
    {AutoResearchFailureCode::artifactFileBudgetExceeded, "artifact_file_budget_exceeded"},
    {AutoResearchFailureCode::artifactByteBudgetExceeded, "artifact_byte_budget_exceeded"},
    {AutoResearchFailureCode::evaluatorFailed, "evaluator_failed"},
    {AutoResearchFailureCode::invalidEvaluation, "invalid_evaluation"},
    {AutoResearchFailureCode::invalidArtifact, "invalid_artifact"},
    {AutoResearchFailureCode::privateWorkspaceUnavailable, "private_workspace_unavailable"},
    {AutoResearchFailureCode::artifactWriteFailed, "artifact_write_failed"},
};
constexpr std::span<const EnumName<AutoResearchFailureCode>> enumNames(AutoResearchFailureCode) {
    return kAutoResearchFailureCodeNames;
}
static_assert(isNameTable(kAutoResearchFailureCodeNames));

// Spent resources, with what was produced and what was persisted counted separately. Every field
// starts at zero and equality compares them field by field.
struct AutoResearchResourceUsage {
    double wallTimeSeconds = 0;
    double cpuTimeSeconds = 0;
    std::int64_t producedArtifactFiles = 0;
    std::int64_t producedArtifactBytes = 0;
    std::int64_t persistedArtifactFiles = 0;
    std::int64_t persistedArtifactBytes = 0;
    bool operator==(const AutoResearchResourceUsage&) const = default;
};

// One written file: its path, its size and its digest. Equality treats the path and digest texts
// by canonical equivalence and the size exactly.
struct AutoResearchArtifactReceipt {
    std::string relativePath;
    std::int64_t byteCount = 0;
    std::string digest;
    bool operator==(const AutoResearchArtifactReceipt& other) const;
};

// Where the input came from; the two kinds have one value each
// ("indexed_local_sources", "local_deterministic").
struct AutoResearchProvenance {
    // Parallel to sourceDigests: entry i of each list belongs to the same source, and equality
    // compares both lists in order.
    std::vector<std::string> sourceIDs;
    std::vector<std::string> sourceDigests;
    static AutoResearchProvenance of(const AutoResearchInputSnapshot& snapshot);
    bool operator==(const AutoResearchProvenance& other) const;
};

// The account of one run: what ran over what, how it ended and why, what it
// measured, spent and wrote.
struct AutoResearchReceipt {
    std::string experimentID;
    std::string snapshotID;
    std::string evaluatorVersion;
    // A receipt starts as planned. Status and failure are separate fields and equality checks
    // both.
    AutoResearchReceiptStatus status = AutoResearchReceiptStatus::planned;
    // An absent score differs from every present one, including zero.
    std::optional<double> score;
    std::map<std::string, double> metrics;
    // Left empty when no instant was recorded; two empty instants compare equal.
    std::optional<TimePoint> startedAt;
    std::optional<TimePoint> finishedAt;
    AutoResearchBudget budget;
    AutoResearchResourceUsage resources;
    // Compared element by element in order, so the same files listed in another order make two
    // receipts unequal.
    std::vector<AutoResearchArtifactReceipt> artifactReceipts;
    AutoResearchProvenance provenance;
    std::optional<AutoResearchFailureCode> failure;
    // Texts by canonical equivalence, numbers numerically (NaN equals nothing).
    bool operator==(const AutoResearchReceipt& other) const;
};

// What an evaluator hands back.
struct AutoResearchEvaluation {
    std::optional<double> score;
    std::map<std::string, double> metrics;
    std::vector<AutoResearchArtifact> artifacts;
    bool operator==(const AutoResearchEvaluation&) const = default;
};

struct AutoResearchRunResult {
    AutoResearchReceipt receipt;
    // Empty when no evaluation accompanies the receipt.
    std::optional<AutoResearchEvaluation> evaluation;
};

// The JSON forms: compact, members sorted, absent optionals left out, the
// solidus escaped, instants as UTC whole-second texts.
namespace AutoResearchJson {

// A read that failed: the validation's error, or the JSON's own problem.
struct DecodeFailure {
    std::optional<AutoResearchError> validation;
    std::string message;
    bool operator==(const DecodeFailure&) const = default;
};
// A decode yields either the value or a DecodeFailure, never both.
template <class T>
using Decoded = std::expected<T, DecodeFailure>;

// None when a score or metric is not finite.
std::optional<std::string> encode(const AutoResearchReceipt& receipt);
// Each decoder returns a DecodeFailure instead of a partially filled value.
Decoded<AutoResearchReceipt> decodeReceipt(std::string_view json);
std::string encode(const AutoResearchInputSnapshot& snapshot);
Decoded<AutoResearchInputSnapshot> decodeSnapshot(std::string_view json);
std::string encode(const AutoResearchRequest& request);
Decoded<AutoResearchRequest> decodeRequest(std::string_view json);

}  // namespace AutoResearchJson

}  // namespace qevkit
