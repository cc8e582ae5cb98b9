/*
 * Runs one bounded research experiment. plan checks the request against the injected private
 * workspace and builds a planned receipt. run reports that receipt and then a running one to the
 * observer, calls the evaluator, validates the evaluation and hands it to persist, then folds
 * whatever stopped the run into a final receipt. A BudgetMonitor created for each run holds the
 * starting wall and CPU readings and is consulted between stages and before each artifact write.
 * persist writes only under a freshly made experiment folder, moving through folders by
 * descriptor.
 */
#include "qevkit/workspace/research/auto_research_engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/onboarding_exclusive_create.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/history/records/user_characters.h"
#include "qevkit/workspace/index/process_telemetry.h"
#include "qevkit/workspace/research/auto_research_validation.h"

namespace qevkit {

namespace {

// Clamps to the int64 maximum when a positive b would overflow, e.g. (max - 1) + 5 gives max; a
// negative b is added as is.
std::int64_t researchSaturatingAdd(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b) return std::numeric_limits<std::int64_t>::max();
    return a + b;
}

// Splits on every slash and keeps empty pieces, so the result is never empty: "a/b" gives
// ["a","b"], "a//b" gives ["a","","b"], "a/" gives ["a",""] and "" gives [""].
// validatedArtifactPath relies on those empty pieces to reject doubled or trailing slashes.
std::vector<std::string> researchSplitPath(const std::string& path) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        pieces.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return pieces;
        start = slash + 1;
    }
}

AutoResearchError researchError(AutoResearchError::Kind kind, std::string payload = {}) {
    return AutoResearchError(kind, std::move(payload));
}

}  // namespace

AutoResearchClock AutoResearchClock::live() {
    return {[] { return std::chrono::system_clock::now(); },
            [] { return static_cast<double>(ProcessTelemetry::monotonicNanoseconds()) / 1e9; },
            [] { return ProcessTelemetry::cpuSeconds().value_or(0.0); }};
}

// Measures one run against its request's budget and cancellation, relative to the readings taken
// at construction. It holds references only, so the request, cancellation and clock must outlive
// it; run keeps all three alive for the monitor's whole life.
class AutoResearchEngine::BudgetMonitor {
public:
    BudgetMonitor(const AutoResearchRequest& request, const AutoResearchCancellation& cancellation,
                  const AutoResearchClock& clock)
        : request_(request),
          cancellation_(cancellation),
          clock_(clock),
          startWall_(clock.wallTime()),
          startCPU_(clock.cpuTime()) {}

    // Cancellation is tested first, then CPU time before wall time, so a run over both limits
    // reports cpuTime. The comparisons are strict: usage equal to a maximum still passes.
    std::optional<AutoResearchExecutionError> check() const {
        using E = AutoResearchExecutionError;
        if (cancellation_.isCancelled()) return E{E::Kind::cancelled};
        const auto used = resources(nullptr, nullptr);
        if (used.cpuTimeSeconds > request_.budget().maxCPUTimeSeconds)
            return E{E::Kind::budgetExceeded, AutoResearchBudgetResource::cpuTime};
        if (used.wallTimeSeconds > request_.budget().maxWallTimeSeconds)
            return E{E::Kind::budgetExceeded, AutoResearchBudgetResource::wallTime};
        return std::nullopt;
    }

    // Times are differences from the starting readings, floored at zero so a clock that steps back
    // never yields negative usage. A null list leaves its file and byte counts at their defaults;
    // check passes null for both because it needs only times.
    AutoResearchResourceUsage resources(const std::vector<AutoResearchArtifact>* produced,
                                        const std::vector<AutoResearchArtifactReceipt>* persisted) const {
        const double wall = clock_.wallTime();
        const double cpu = clock_.cpuTime();
        AutoResearchResourceUsage out;
        out.wallTimeSeconds = std::max(wall - startWall_, 0.0);
        out.cpuTimeSeconds = std::max(cpu - startCPU_, 0.0);
        if (produced) {
            out.producedArtifactFiles = static_cast<std::int64_t>(produced->size());
            for (const auto& artifact : *produced)
                out.producedArtifactBytes =
                    researchSaturatingAdd(out.producedArtifactBytes, static_cast<std::int64_t>(artifact.data.size()));
        }
        if (persisted) {
            out.persistedArtifactFiles = static_cast<std::int64_t>(persisted->size());
            for (const auto& receipt : *persisted)
                out.persistedArtifactBytes = researchSaturatingAdd(out.persistedArtifactBytes, receipt.byteCount);
        }
        return out;
    }

private:
    const AutoResearchRequest& request_;
    const AutoResearchCancellation& cancellation_;
    const AutoResearchClock& clock_;
    double startWall_;
    double startCPU_;
};

AutoResearchEngine::AutoResearchEngine(AutoResearchClock clock, std::optional<std::string> privateWorkspace)
    : clock_(std::move(clock)), privateWorkspace_(std::move(privateWorkspace)) {}

// Fails only when private writes are requested and the workspace is absent or not a local absolute
// path, so read-only requests plan without one. The receipt copies identity, budget and provenance
// from the request and leaves times, resources and failure at their defaults.
AutoResearchResult<AutoResearchReceipt> AutoResearchEngine::plan(const AutoResearchRequest& request) const {
    if (request.artifactPolicy() == AutoResearchArtifactPolicy::writePrivateArtifacts) {
        if (!privateWorkspace_)
            return std::unexpected(researchError(AutoResearchError::Kind::privateWorkspaceRequired));
        // Only a local absolute path serves; a web address or a relative
        // path does not.
        if (privateWorkspace_->empty() || privateWorkspace_->front() != '/' ||
            privateWorkspace_->find("://") != std::string::npos)
            return std::unexpected(researchError(AutoResearchError::Kind::invalidPrivateWorkspace));
    }
    AutoResearchReceipt receipt;
    receipt.experimentID = request.experimentID();
    receipt.snapshotID = request.snapshot().snapshotID();
    receipt.evaluatorVersion = request.evaluatorVersion();
    receipt.status = AutoResearchReceiptStatus::planned;
    receipt.budget = request.budget();
    receipt.provenance = AutoResearchProvenance::of(request.snapshot());
    return receipt;
}

// Folds the error kinds into the receipt's coarser failure codes, e.g. duplicateArtifactPath and
// artifactAlreadyExists both become invalidArtifact.
AutoResearchFailureCode AutoResearchEngine::failureCode(const AutoResearchError& error) {
    using K = AutoResearchError::Kind;
    switch (error.kind()) {
        case K::invalidValue:
        case K::invalidDigest: return AutoResearchFailureCode::invalidEvaluation;
        case K::duplicateSourceID:
        case K::invalidBudget:
        case K::emptyInputSnapshot: return AutoResearchFailureCode::evaluatorFailed;
        case K::duplicateArtifactPath:
        case K::artifactAlreadyExists:
        case K::artifactPathEscapesWorkspace: return AutoResearchFailureCode::invalidArtifact;
        case K::privateWorkspaceRequired:
        case K::invalidPrivateWorkspace: return AutoResearchFailureCode::privateWorkspaceUnavailable;
        case K::artifactWriteFailed: return AutoResearchFailureCode::artifactWriteFailed;
    }
    return AutoResearchFailureCode::evaluatorFailed;
}

// Rejects empty, absolute, home-relative and backslash paths and any with a forbidden character,
// then any piece that is empty, "." or "..". So "plots/a.png" passes while "a/../b", "a//b", "a/"
// and "./a" all fail.
AutoResearchResult<std::string> AutoResearchEngine::validatedArtifactPath(const std::string& path) {
    const auto escapes = std::unexpected(researchError(AutoResearchError::Kind::artifactPathEscapesWorkspace));
    if (path.empty() || path.front() == '/' || path.front() == '~' || path.find('\\') != std::string::npos ||
        AutoResearchValidation::hasForbiddenCharacter(path))
        return escapes;
    for (const auto& piece : researchSplitPath(path))
        if (piece.empty() || piece == "." || piece == "..") return escapes;
    return path;
}

namespace {

// The evaluation's own checks: a finite score, metric names that are clean
// tokens of at most 120 characters with finite values, artifact paths that
// stay inside their folder and appear once.
std::optional<AutoResearchError> researchValidateEvaluation(const AutoResearchEvaluation& evaluation) {
    using K = AutoResearchError::Kind;
    // An absent score is allowed; only a present non-finite one fails.
    if (evaluation.score && !std::isfinite(*evaluation.score)) return researchError(K::invalidValue, "score");
    for (const auto& [name, value] : evaluation.metrics) {
        // A name must already be trimmed: " x" trims to "x", which differs from the name, so it
        // fails.
        const std::string_view trimmed = AutoResearchValidation::trimmedText(name);
        if (trimmed.empty() || trimmed != name || history::UserCharacters::count(trimmed) > 120 ||
            AutoResearchValidation::hasForbiddenCharacter(trimmed))
            return researchError(K::invalidValue, "metricName");
        if (!std::isfinite(value)) return researchError(K::invalidValue, "metricValue");
    }
    std::vector<std::string> seen;
    for (const auto& artifact : evaluation.artifacts) {
        // The escape check runs here before anything is written, and persist repeats it for each
        // path.
        if (!AutoResearchEngine::validatedArtifactPath(artifact.relativePath))
            return researchError(K::artifactPathEscapesWorkspace);
        // Every path is compared with all earlier ones, so paths equal under canonicalCompare, not
        // only byte-equal ones, count as duplicates; the payload is the later path.
        for (const auto& earlier : seen)
            if (UnicodeText::canonicalCompare(earlier, artifact.relativePath) == 0)
                return researchError(K::duplicateArtifactPath, artifact.relativePath);
        seen.push_back(artifact.relativePath);
    }
    return std::nullopt;
}

// A refused link or a file where a folder should be: the path leaves the
// workspace as far as we are concerned.
AutoResearchStop researchFolderFailure(const OnboardingFileIO::Failure& failure) {
    if (failure.error == ENOTDIR || failure.error == ELOOP)
        return researchError(AutoResearchError::Kind::artifactPathEscapesWorkspace);
    // Any other errno becomes an other-failure, which run reports as evaluatorFailed.
    return AutoResearchOtherFailure{"folder: errno " + std::to_string(failure.error)};
}

}  // namespace

// Returns no receipts and touches no disk for a read-only request or an empty artifact list, even
// without a workspace. Otherwise the whole evaluation is measured against the budget before any
// folder is opened, so an oversized set writes no file at all.
std::expected<std::vector<AutoResearchArtifactReceipt>, AutoResearchStop> AutoResearchEngine::persist(
    const AutoResearchEvaluation& evaluation, const AutoResearchRequest& request, const BudgetMonitor& monitor) const {
    using K = AutoResearchError::Kind;
    std::vector<AutoResearchArtifactReceipt> receipts;
    if (request.artifactPolicy() == AutoResearchArtifactPolicy::readOnly || evaluation.artifacts.empty())
        return receipts;
    const auto& budget = request.budget();
    // More artifacts than maxArtifactFiles fails before any byte is counted.
    if (static_cast<std::int64_t>(evaluation.artifacts.size()) > budget.maxArtifactFiles)
        return std::unexpected(AutoResearchExecutionError{AutoResearchExecutionError::Kind::budgetExceeded,
                                                          AutoResearchBudgetResource::artifactFiles});
    std::int64_t total = 0;
    for (const auto& artifact : evaluation.artifacts) {
        const auto size = static_cast<std::int64_t>(artifact.data.size());
        // The first test keeps the sum from wrapping: whenever total + size would pass the int64
        // maximum, that too is reported as an artifactBytes overrun.
        if (total > std::numeric_limits<std::int64_t>::max() - size || total + size > budget.maxArtifactBytes)
            return std::unexpected(AutoResearchExecutionError{AutoResearchExecutionError::Kind::budgetExceeded,
                                                              AutoResearchBudgetResource::artifactBytes});
        total += size;
    }
    if (auto stop = monitor.check()) return std::unexpected(*stop);
    // persist does not depend on plan having run, so the workspace is checked again here.
    if (!privateWorkspace_) return std::unexpected(researchError(K::privateWorkspaceRequired));

    // The workspace path is standardized lexically and opened once; every later step works
    // relative to descriptors, not path strings.
    auto root = OnboardingFileIO::openFolderRefusingUserLinks(LexicalPath::standardize(*privateWorkspace_), true);
    if (!root) return std::unexpected(researchFolderFailure(root.error()));
    const std::string folderName = "experiment-" + request.experimentID();
    struct stat status {};
    // Any existing entry of that name fails as artifactAlreadyExists, a link included, since
    // AT_SYMLINK_NOFOLLOW does not follow it.
    if (::fstatat(root->get(), folderName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return std::unexpected(researchError(K::artifactAlreadyExists, folderName));
    // If the entry appears between the stat and the create, mkdirat reports EEXIST and the same
    // error results.
    if (::mkdirat(root->get(), folderName.c_str(), OnboardingFileIO::kPrivateFolderMode) != 0) {
        const int err = errno;
        if (err == EEXIST) return std::unexpected(researchError(K::artifactAlreadyExists, folderName));
        return std::unexpected(AutoResearchOtherFailure{"mkdir: errno " + std::to_string(err)});
    }
    // The root descriptor is moved into the walk, so afterwards only the experiment descriptor
    // stays open.
    auto experiment = OnboardingFileIO::walkRefusingUserLinks(std::move(*root), {folderName}, false);
    if (!experiment) return std::unexpected(researchFolderFailure(experiment.error()));

    // Artifacts are written in canonical path order, so files are created and receipts listed in
    // that order whatever order the evaluator used.
    std::vector<const AutoResearchArtifact*> ordered;
    for (const auto& artifact : evaluation.artifacts) ordered.push_back(&artifact);
    std::ranges::stable_sort(ordered, [](const auto* a, const auto* b) {
        return UnicodeText::canonicalLess(a->relativePath, b->relativePath);
    });
    for (const auto* artifact : ordered) {
        // Budgets and cancellation are rechecked before every file. A stop partway leaves files
        // already written in the folder, and their receipts are not returned.
        if (auto stop = monitor.check()) return std::unexpected(*stop);
        auto path = validatedArtifactPath(artifact->relativePath);
        if (!path) return std::unexpected(path.error());
        auto pieces = researchSplitPath(*path);
        // Validation guarantees at least one non-empty piece, so back() always has an element:
        // "plots/a.png" walks ["plots"] and creates "a.png", while "a.png" walks no pieces and
        // creates in the experiment folder itself.
        const std::string leaf = pieces.back();
        pieces.pop_back();
        // The walk takes ownership of its descriptor, so it gets a duplicate and the experiment
        // descriptor stays open for the next artifact.
        auto parent = OnboardingFileIO::walkRefusingUserLinks(UniqueFd(::dup(experiment->get())), pieces, true);
        if (!parent) return std::unexpected(researchFolderFailure(parent.error()));
        // An existing leaf, link or not, fails before creation; createExclusively's own EEXIST
        // covers one that appears in between.
        if (::fstatat(parent->get(), leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            return std::unexpected(researchError(K::artifactAlreadyExists, *path));
        auto written = OnboardingFileIO::createExclusively(artifact->data, leaf, parent->get());
        if (!written) {
            if (written.error().error == EEXIST) return std::unexpected(researchError(K::artifactAlreadyExists, *path));
            // Other write errors drop their errno and become artifactWriteFailed.
            return std::unexpected(researchError(K::artifactWriteFailed));
        }
        // Each receipt records the validated path, the byte count and the hex SHA-256 of the data
        // as given.
        receipts.push_back(
            {*path, static_cast<std::int64_t>(artifact->data.size()), AutoResearchCodec::sha256Hex(artifact->data)});
    }
    return receipts;
}

// Once planning succeeds this always returns a run result, with every failure folded into the
// final receipt. The observer sees only the planned and the running receipt; the final one is only
// returned.
AutoResearchResult<AutoResearchRunResult> AutoResearchEngine::run(const AutoResearchRequest& request,
                                                                  const AutoResearchEvaluator& evaluator,
                                                                  const AutoResearchCancellation& cancellation,
                                                                  const AutoResearchReceiptObserver& onReceipt) const {
    auto planned = plan(request);
    if (!planned) return std::unexpected(planned.error());
    if (onReceipt) onReceipt(*planned);

    const TimePoint started = clock_.now();
    const BudgetMonitor monitor(request, cancellation, clock_);
    // The context's check captures the local monitor by reference, so an evaluator must not keep
    // it beyond its call.
    const AutoResearchExecutionContext context{request.snapshot(), request.budget(), cancellation,
                                               [&monitor] { return monitor.check(); }};
    AutoResearchReceipt running = *planned;
    running.status = AutoResearchReceiptStatus::running;
    running.startedAt = started;
    running.resources = monitor.resources(nullptr, nullptr);
    if (onReceipt) onReceipt(running);

    std::optional<AutoResearchEvaluation> kept;
    std::vector<AutoResearchArtifactReceipt> persisted;
    // Each early return yields what stopped the run, and nullopt means it finished. The engine
    // checks before the evaluator, after validation and after persisting, on top of any checks the
    // evaluator and persist make.
    std::optional<AutoResearchStop> stop = [&]() -> std::optional<AutoResearchStop> {
        if (auto checked = monitor.check()) return *checked;
        std::expected<AutoResearchEvaluation, AutoResearchStop> evaluation;
        // Evaluator exceptions become other-failures carrying their message, or "evaluator" for a
        // non-standard exception.
        try {
            evaluation = evaluator(context);
        } catch (const std::exception& error) {
            return AutoResearchOtherFailure{error.what()};
        } catch (...) {
            return AutoResearchOtherFailure{"evaluator"};
        }
        if (!evaluation) return evaluation.error();
        if (auto invalid = researchValidateEvaluation(*evaluation)) return *invalid;
        // The evaluation is kept as soon as it validates, so a later budget stop or write failure
        // still reports its score, metrics and produced artifacts.
        kept = std::move(*evaluation);
        if (auto checked = monitor.check()) return *checked;
        auto written = persist(*kept, request, monitor);
        if (!written) return written.error();
        persisted = std::move(*written);
        if (auto checked = monitor.check()) return *checked;
        return std::nullopt;
    }();

    // The final receipt starts from the planned one; start time and resources are set again below.
    AutoResearchReceipt receipt = *planned;
    receipt.status = AutoResearchReceiptStatus::completed;
    if (stop) {
        // Cancellation maps to cancelled; any other execution error is a budget overrun named by
        // its resource.
        if (const auto* execution = std::get_if<AutoResearchExecutionError>(&*stop)) {
            if (execution->kind == AutoResearchExecutionError::Kind::cancelled) {
                receipt.status = AutoResearchReceiptStatus::cancelled;
                receipt.failure = AutoResearchFailureCode::cancellationRequested;
            } else {
                receipt.status = AutoResearchReceiptStatus::budgetExceeded;
                switch (execution->resource) {
                    case AutoResearchBudgetResource::cpuTime:
                        receipt.failure = AutoResearchFailureCode::cpuBudgetExceeded;
                        break;
                    case AutoResearchBudgetResource::wallTime:
                        receipt.failure = AutoResearchFailureCode::wallBudgetExceeded;
                        break;
                    case AutoResearchBudgetResource::artifactFiles:
                        receipt.failure = AutoResearchFailureCode::artifactFileBudgetExceeded;
                        break;
                    case AutoResearchBudgetResource::artifactBytes:
                        receipt.failure = AutoResearchFailureCode::artifactByteBudgetExceeded;
                        break;
                }
            }
        } else if (const auto* error = std::get_if<AutoResearchError>(&*stop)) {
            receipt.status = AutoResearchReceiptStatus::failed;
            receipt.failure = failureCode(*error);
        } else {
            // Other failures, from the evaluator or from mkdir and folder errnos in persist, all
            // report evaluatorFailed.
            receipt.status = AutoResearchReceiptStatus::failed;
            receipt.failure = AutoResearchFailureCode::evaluatorFailed;
        }
    }
    receipt.startedAt = started;
    receipt.finishedAt = clock_.now();
    // Produced counts cover the kept evaluation's artifacts even when persisting failed; persisted
    // counts cover only the receipts returned.
    receipt.resources = monitor.resources(kept ? &kept->artifacts : nullptr, &persisted);
    if (kept) {
        receipt.score = kept->score;
        receipt.metrics = kept->metrics;
    }
    receipt.artifactReceipts = persisted;
    return AutoResearchRunResult{std::move(receipt), std::move(kept)};
}

// Reads only the snapshot's source count; the check first lets a cancelled or over-budget run stop
// before that.
AutoResearchEvaluator AutoResearchEngine::inventoryEvaluator() {
    return [](const AutoResearchExecutionContext& context) -> std::expected<AutoResearchEvaluation, AutoResearchStop> {
        if (auto stop = context.check()) return std::unexpected(*stop);
        AutoResearchEvaluation evaluation;
        evaluation.metrics["source_count"] = static_cast<double>(context.inputSnapshot.sources().size());
        return evaluation;
    };
}

}  // namespace qevkit
