/*
 * Turns index records into a read-only inventory request and runs it once through the engine's
 * inventory evaluator, returning only the receipt. Every construction step can fail, and any
 * failure yields no receipt.
 */
#include "qevkit/workspace/research/workspace_research_run.h"

namespace qevkit::WorkspaceResearchRun {

std::optional<AutoResearchReceipt> run(const std::vector<PrivateWorkspaceSourceRecord>& records,
                                       const AutoResearchClock& clock) {
    if (records.empty()) return std::nullopt;
    std::vector<AutoResearchIndexedSource> sources;
    sources.reserve(records.size());
    for (const auto& record : records) {
        auto source = AutoResearchIndexedSource::make(record.id, record.sha256);
        if (!source) return std::nullopt;
        sources.push_back(std::move(*source));
    }
    // The snapshot's capture time is the clock's reading at this point.
    auto snapshot = AutoResearchInputSnapshot::make(std::move(sources), clock.now());
    if (!snapshot) return std::nullopt;
    // Fixed limits that pass make's checks. Zero files and zero bytes match the read-only policy.
    auto budget = AutoResearchBudget::make(0.5, 2.0, 0, 0);
    if (!budget) return std::nullopt;
    auto request = AutoResearchRequest::make(kExperimentID, std::move(*snapshot), kEvaluatorVersion, *budget,
                                             AutoResearchArtifactPolicy::readOnly);
    if (!request) return std::nullopt;
    // The cancellation is default-constructed and nothing here signals it.
    const AutoResearchEngine engine(clock, std::nullopt);
    const AutoResearchCancellation cancellation;
    auto result = engine.run(*request, AutoResearchEngine::inventoryEvaluator(), cancellation);
    if (!result) return std::nullopt;
    return std::move(result->receipt);
}

}  // namespace qevkit::WorkspaceResearchRun
