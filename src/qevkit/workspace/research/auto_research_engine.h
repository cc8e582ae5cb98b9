#pragma once
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "qevkit/workspace/research/auto_research_receipt.h"

namespace qevkit {

// Where a run reads the time: the date, a monotonic wall clock and the
// process's CPU time, in seconds. Tests pass fixed readings.
struct AutoResearchClock {
    std::function<TimePoint()> now;
    std::function<double()> wallTime;
    std::function<double()> cpuTime;
    // The system clock, CLOCK_MONOTONIC and getrusage(RUSAGE_SELF) (0 when
    // it cannot be read).
    static AutoResearchClock live();
};

// Shared between a run and whoever may stop it; read at each budget check.
class AutoResearchCancellation {
public:
    void cancel() {
        std::lock_guard guard(lock_);
        cancelled_ = true;
    }
    bool isCancelled() const {
        std::lock_guard guard(lock_);
        return cancelled_;
    }

private:
    mutable std::mutex lock_;
    bool cancelled_ = false;
};

// How a check stops a run.
struct AutoResearchExecutionError {
    enum class Kind { budgetExceeded, cancelled };
    Kind kind = Kind::cancelled;
    AutoResearchBudgetResource resource = AutoResearchBudgetResource::cpuTime;
    bool operator==(const AutoResearchExecutionError&) const = default;
};

// Any other failure an evaluator or the file system reports.
struct AutoResearchOtherFailure {
    std::string what;
    bool operator==(const AutoResearchOtherFailure&) const = default;
};

using AutoResearchStop = std::variant<AutoResearchExecutionError, AutoResearchError, AutoResearchOtherFailure>;

struct AutoResearchExecutionContext {
    const AutoResearchInputSnapshot& inputSnapshot;
    const AutoResearchBudget& budget;
    const AutoResearchCancellation& cancellation;
    // The run's budget check: the evaluator calls it at its own safe points
    // and stops with what it returns.
    std::function<std::optional<AutoResearchExecutionError>()> check;
};

using AutoResearchEvaluator =
    std::function<std::expected<AutoResearchEvaluation, AutoResearchStop>(const AutoResearchExecutionContext&)>;
using AutoResearchReceiptObserver = std::function<void(const AutoResearchReceipt&)>;

// Runs one experiment over a request and always ends in a receipt once it
// is planned. Budgets and cancellation are enforced at fixed check points;
// artifacts go, when the request allows, into a new experiment folder of the
// private workspace, never into one that exists, never through a link.
class AutoResearchEngine {
public:
    AutoResearchEngine(AutoResearchClock clock, std::optional<std::string> privateWorkspace);

    AutoResearchResult<AutoResearchReceipt> plan(const AutoResearchRequest& request) const;
    // Fails only as planning fails.
    AutoResearchResult<AutoResearchRunResult> run(const AutoResearchRequest& request,
                                                  const AutoResearchEvaluator& evaluator,
                                                  const AutoResearchCancellation& cancellation,
                                                  const AutoResearchReceiptObserver& onReceipt = {}) const;

    static AutoResearchFailureCode failureCode(const AutoResearchError& error);
    // The path unchanged, or artifactPathEscapesWorkspace.
    static AutoResearchResult<std::string> validatedArtifactPath(const std::string& path);

    // The evaluator of the workspace's inventory run: one check, then the
    // metric "source_count"; it writes nothing.
    static AutoResearchEvaluator inventoryEvaluator();

private:
    class BudgetMonitor;
    std::expected<std::vector<AutoResearchArtifactReceipt>, AutoResearchStop> persist(
        const AutoResearchEvaluation& evaluation, const AutoResearchRequest& request,
        const BudgetMonitor& monitor) const;

    AutoResearchClock clock_;
    std::optional<std::string> privateWorkspace_;
};

}  // namespace qevkit
