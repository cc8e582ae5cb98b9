/*
 * Keeps the run history file: it records a run with its receipt or the reason none came back,
 * keeps the newest 50 and clears the history on request. Reads go through the shared controller's
 * `newestFirst` and writes through `commit`, so a failed write leaves the shown list as it was.
 * The second half turns a stored run into display text: sentences for status and failure codes,
 * budget and usage lines, and the labelled detail rows of one run.
 */
#include "qevkit/workspace/lenses/research_runs.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/workspace/lenses/research_text.h"

namespace qevkit {

std::vector<ResearchRunRecord> ResearchRunsController::runs() const {
    return newestFirst(&ResearchRunsDocument::runs, &ResearchRunRecord::recordedAt);
}

// `>=` rather than `==`, so a file read with more than `kRetainedRuns` runs also counts as
// trimmed; an unreadable file counts as empty here.
bool ResearchRunsController::isTrimmed() const { return working().runs.size() >= kRetainedRuns; }

std::optional<ResearchEmptyState> ResearchRunsController::emptyState() const {
    // `runs()` is also empty when the file is unreadable, but `emptyOrUnknown` checks
    // unreadability first, so the unknown plate wins over the empty one.
    return emptyOrUnknown(!runs().empty(), "vl.research.yourRunHistoryCouldNot", "vl.evidence.research.runsUnknown",
                          {L10n::shared().t("vl.research.noResearchRunsRecorded"),
                           L10n::shared().t("vl.research.aBoundedRunReadsOnly"), false, "play.circle"});
}

std::optional<ResearchRunRecord> ResearchRunsController::record(const std::string& requestSummary,
                                                                const std::optional<AutoResearchReceipt>& receipt,
                                                                const std::optional<std::string>& unreportedReason) {
    // An unreadable file is never written over, so nothing is recorded.
    if (isUnreadable()) return std::nullopt;
    std::optional<std::string> reason;
    if (!receipt)
        reason = unreportedReason ? *unreportedReason : L10n::shared().t("vl.research.theEngineReturnedNoReceipt");
    const auto id = ResearchText::newIdentifier();
    // Without randomness there is no id, and the run is not recorded.
    if (!id) return std::nullopt;
    ResearchRunRecord run{*id, now(), requestSummary, receipt, reason};
    auto document = working();
    document.runs.push_back(run);
    // The list is sorted before the cut so the oldest runs go: 50 stored plus this one makes 51,
    // and resizing to 50 drops the last. A run stamped older than all 50 is cut at once, yet it is
    // still returned below when the write succeeds.
    document.runs = sortedNewestFirst(std::move(document.runs), &ResearchRunRecord::recordedAt);
    if (document.runs.size() > kRetainedRuns) document.runs.resize(kRetainedRuns);
    // On a failed write `load_` keeps the previous document and the save failure holds the reason.
    if (!commit(std::move(document))) return std::nullopt;
    return run;
}

bool ResearchRunsController::clearHistory() {
    if (isUnreadable()) return false;
    auto document = working();
    // Clearing an already empty history writes nothing and reports false.
    if (document.runs.empty()) return false;
    document.runs.clear();
    return commit(std::move(document));
}

namespace {

// Fixed notation with `digits` decimals, e.g. 1.5 with 2 gives "1.50"; a value too long for 64
// characters gives an empty string.
std::string runFixed(double value, int digits) {
    std::array<char, 64> buffer{};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, digits);
    return written.ec == std::errc{} ? std::string(buffer.data(), written.ptr) : std::string();
}

// Abbreviated date and short time in the current locale.
std::string runDate(TimePoint when) {
    return L10nFormat::date(when, L10nFormat::DateStyle::abbreviated, L10nFormat::TimeStyle::shortened,
                            L10nFormat::currentLocale());
}

}  // namespace

namespace ResearchRunVocabulary {

std::string gloss(AutoResearchReceiptStatus status) {
    // `failed` keeps this default key; every other status sets its own. The same pattern holds for
    // failure codes below, where `artifactWriteFailed` keeps the default.
    const char* key = "vl.research.stoppedWithAnError";
    switch (status) {
        case AutoResearchReceiptStatus::planned: key = "vl.research.plannedNotStarted"; break;
        case AutoResearchReceiptStatus::running: key = "vl.research.startedAndStillRunningWhen"; break;
        case AutoResearchReceiptStatus::completed: key = "vl.research.ranToCompletion"; break;
        case AutoResearchReceiptStatus::cancelled: key = "vl.research.stoppedOnRequest"; break;
        case AutoResearchReceiptStatus::budgetExceeded: key = "vl.research.stoppedAtABudgetLimit"; break;
        case AutoResearchReceiptStatus::failed: break;
    }
    return L10n::shared().t(key);
}

std::string gloss(AutoResearchFailureCode failure) {
    const char* key = "vl.research.aWriteIntoThePrivate";
    switch (failure) {
        case AutoResearchFailureCode::cancellationRequested: key = "vl.research.theRunWasAskedTo"; break;
        case AutoResearchFailureCode::cpuBudgetExceeded: key = "vl.research.theRunReachedTheCpu"; break;
        case AutoResearchFailureCode::wallBudgetExceeded: key = "vl.research.theRunReachedTheWall"; break;
        case AutoResearchFailureCode::artifactFileBudgetExceeded: key = "vl.research.theRunProducedMoreArtifact"; break;
        case AutoResearchFailureCode::artifactByteBudgetExceeded:
            key = "vl.research.theRunProducedMoreArtifact2";
            break;
        case AutoResearchFailureCode::evaluatorFailed: key = "vl.research.theLocalEvaluatorStoppedWith"; break;
        case AutoResearchFailureCode::invalidEvaluation: key = "vl.research.theEvaluatorReturnedAResult"; break;
        case AutoResearchFailureCode::invalidArtifact: key = "vl.research.anArtifactTheEvaluatorReturned"; break;
        case AutoResearchFailureCode::privateWorkspaceUnavailable:
            key = "vl.research.noPrivateWorkspaceWasAvailable";
            break;
        case AutoResearchFailureCode::artifactWriteFailed: break;
    }
    return L10n::shared().t(key);
}

}  // namespace ResearchRunVocabulary

namespace ResearchRunSummary {

// Limits show two decimals, e.g. 30 CPU seconds as "30.00"; counts show as plain integers.
std::string budgetLine(const AutoResearchBudget& budget) {
    return L10n::shared().t("vl.research.cpuSWallSArtifact",
                            {{"cpu", runFixed(budget.maxCPUTimeSeconds, 2)},
                             {"wall", runFixed(budget.maxWallTimeSeconds, 2)},
                             {"maxArtifactFiles", std::to_string(budget.maxArtifactFiles)},
                             {"maxArtifactBytes", std::to_string(budget.maxArtifactBytes)}});
}

// Measured times get three decimals, one more than the budget line, e.g. 1.5 s as "1.500".
std::string resourceLine(const AutoResearchResourceUsage& resources) {
    return L10n::shared().t("vl.research.cpuSWallSOf",
                            {{"cpu", runFixed(resources.cpuTimeSeconds, 3)},
                             {"wall", runFixed(resources.wallTimeSeconds, 3)},
                             {"persistedArtifactFiles", std::to_string(resources.persistedArtifactFiles)},
                             {"producedArtifactFiles", std::to_string(resources.producedArtifactFiles)}});
}

// General form with four significant digits, e.g. 0.123456 gives "0.1235" and 123456 gives
// "1.235e+05".
std::string significant(double value) {
    std::array<char, 64> buffer{};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 4);
    return written.ec == std::errc{} ? std::string(buffer.data(), written.ptr) : std::string();
}

std::vector<ResearchRunDetail> details(const ResearchRunRecord& record) {
    const L10n& l10n = L10n::shared();
    // A run without a receipt shows only its reason row; when no reason was kept either, the
    // not-recorded sentence stands in.
    if (!record.receipt)
        return {{l10n.t("vl.research.reason"),
                 record.unreportedReason ? *record.unreportedReason : l10n.t("vl.research.theReasonWasNotRecorded")}};
    const AutoResearchReceipt& receipt = *record.receipt;
    const std::string locale = L10nFormat::currentLocale();
    // Seven fixed rows come first, in this order. Status shows the stored raw value with no gloss,
    // and the source digests row shows only their count.
    std::vector<ResearchRunDetail> rows{
        {l10n.t("vl.research.experiment"), receipt.experimentID},
        {l10n.t("vl.research.inputSnapshot"), receipt.snapshotID},
        {l10n.t("vl.research.evaluator"), receipt.evaluatorVersion},
        {l10n.t("vl.research.status"), std::string(rawValue(receipt.status))},
        {l10n.t("vl.research.sourceDigests"),
         l10n.t("vl.evidence.research.nRecorded",
                {{"count",
                  L10nFormat::number(static_cast<std::int64_t>(receipt.provenance.sourceDigests.size()), locale)}})},
        {l10n.t("vl.research.budget"), budgetLine(receipt.budget)},
        {l10n.t("vl.research.measured"), resourceLine(receipt.resources)},
    };
    // Only the timestamps and score that are present add rows, so the number of rows varies from
    // seven upward.
    if (receipt.startedAt) rows.push_back({l10n.t("vl.research.started"), runDate(*receipt.startedAt)});
    if (receipt.finishedAt) rows.push_back({l10n.t("vl.research.finished"), runDate(*receipt.finishedAt)});
    if (receipt.score) rows.push_back({l10n.t("vl.research.score"), significant(*receipt.score)});
    // std::map orders by code point: upper-case names first.
    for (const auto& [name, value] : receipt.metrics)
        rows.push_back({l10n.t("vl.evidence.research.metricNamed", {{"name", name}}), significant(value)});
    // Each artifact row reads its size, a middle dot, then its digest.
    for (const auto& artifact : receipt.artifactReceipts)
        rows.push_back({l10n.t("vl.evidence.research.artifactAt", {{"path", artifact.relativePath}}),
                        L10nFormat::bytes(artifact.byteCount, L10nFormat::ByteCountStyle::file, locale) + " · " +
                            artifact.digest});
    // The failure row joins the raw code and its sentence with an em dash.
    if (receipt.failure)
        rows.push_back({l10n.t("vl.research.failureCode"), std::string(rawValue(*receipt.failure)) + " — " +
                                                               ResearchRunVocabulary::gloss(*receipt.failure)});
    return rows;
}

}  // namespace ResearchRunSummary

}  // namespace qevkit
