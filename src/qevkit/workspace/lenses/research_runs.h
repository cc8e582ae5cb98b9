#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/workspace/lenses/research_documents.h"
#include "qevkit/workspace/lenses/research_file_controller.h"

namespace qevkit {

// The owner of research-runs.json: the newest 50 runs after every recorded
// run.
class ResearchRunsController : public ResearchFileController<ResearchRunsDocument> {
public:
    static constexpr std::size_t kRetainedRuns = 50;

    explicit ResearchRunsController(std::string path, Now now = {})
        : ResearchFileController(std::move(path), std::move(now)) {}

    // Newest recorded first; equal times keep their order in the file.
    std::vector<ResearchRunRecord> runs() const;
    // The history holds 50 runs or more.
    bool isTrimmed() const;
    std::optional<ResearchEmptyState> emptyState() const;

    // With a receipt no reason is kept; without one the given reason (an
    // empty one too) or the sentence that none was given. The record comes
    // back when the file was written, even when the bound cut it at once.
    std::optional<ResearchRunRecord> record(const std::string& requestSummary,
                                            const std::optional<AutoResearchReceipt>& receipt,
                                            const std::optional<std::string>& unreportedReason = std::nullopt);
    bool clearHistory();
};

// One labelled row of a run's details.
struct ResearchRunDetail {
    std::string label;
    std::string value;
    bool operator==(const ResearchRunDetail&) const = default;
};

// The sentences of a run's status and failure; values from the receipt stay
// as stored.
namespace ResearchRunVocabulary {
std::string gloss(AutoResearchReceiptStatus status);
std::string gloss(AutoResearchFailureCode failure);
}  // namespace ResearchRunVocabulary

namespace ResearchRunSummary {
std::string budgetLine(const AutoResearchBudget& budget);
std::string resourceLine(const AutoResearchResourceUsage& resources);
// Four significant digits, full stop, exponent form outside 1e-4..1e4.
std::string significant(double value);
std::vector<ResearchRunDetail> details(const ResearchRunRecord& record);
}  // namespace ResearchRunSummary

}  // namespace qevkit
