/*
 * Drives the evidence pane's data. A refresh or search publishes a loading snapshot at once, runs
 * index work through the dispatch job, and applies the job's result on the GUI thread with a
 * second publish. isLoading_ guards both paths and is cleared only in those GUI-thread
 * continuations. Only a successful refresh replaces the held index and records. The store shares
 * one controller for the initial snapshot.
 */
#include "qevkit/workspace/controller/workspace_data_controller.h"

#include "qevkit/workspace/research/workspace_research_run.h"
#include "qevkit/workspace/snapshot/workspace_snapshot_builder.h"

namespace qevkit {

namespace {

// Carries what a successful refresh produced from the worker to the GUI-thread continuation.
struct WorkspaceRefreshOutcome {
    std::shared_ptr<PrivateWorkspaceIndex> index;
    PrivateWorkspaceScanReport report;
    PrivateWorkspaceSearchResponse response;
    PrivateWorkspaceResourceTelemetry telemetry;
};

// Only the query and the last field are set; the result count is capped at kSearchLimit.
PrivateWorkspaceSearchOptions workspaceSearchOptions(const std::string& query) {
    return {query, {}, {}, WorkspaceDataController::kSearchLimit};
}

}  // namespace

WorkspaceDataController::WorkspaceDataController(Parts parts, WorkspaceSnapshot initial)
    : parts_(std::move(parts)), snapshot_(std::move(initial)) {}

void WorkspaceDataController::publish(WorkspaceSnapshot snapshot) {
    snapshot_ = std::move(snapshot);
    if (parts_.published) parts_.published(snapshot_);
}

void WorkspaceDataController::loadIfNeeded() {
    // Only an empty load state triggers loading; any other state, failures included, is left
    // alone.
    if (snapshot_.state.kind == WorkspaceSnapshot::LoadState::Kind::empty) refresh(snapshot_.query);
}

void WorkspaceDataController::refresh(const std::string& query) {
    if (isLoading_) return;
    if (!parts_.root) {
        // No repository to index: nothing is opened or scanned, and the
        // pane says so at once; the process's own figures follow.
        isLoading_ = true;
        publish(WorkspaceSnapshotBuilder::noRoot(query, snapshot_.telemetry));
        // The shared CPU meter is sampled on the worker; the continuation publishes the measured
        // figures and clears the loading flag.
        parts_.dispatch([this, cpu = cpu_, query]() -> std::function<void()> {
            PrivateWorkspaceResourceTelemetry measured;
            measured.cpuUsagePercent = cpu->sample();
            measured.residentMemoryBytes = ProcessTelemetry::residentMemoryBytes();
            return [this, query, measured] {
                publish(WorkspaceSnapshotBuilder::noRoot(query, WorkspaceSnapshotBuilder::telemetry(measured)));
                isLoading_ = false;
            };
        });
        return;
    }
    isLoading_ = true;
    publish(WorkspaceSnapshotBuilder::loading(query, snapshot_.telemetry, rootPath()));
    // Inputs are copied into the job so the worker reads no controller members; only the
    // continuation changes them.
    parts_.dispatch([this, root = *parts_.root, database = parts_.databasePath, paths = parts_.paths, now = parts_.now,
                     cpu = cpu_, query]() -> std::function<void()> {
        // Open, scan within kScanBudget from the start with no resume key, then search; the first
        // failure gives none and its error is dropped.
        std::optional<WorkspaceRefreshOutcome> outcome = [&]() -> std::optional<WorkspaceRefreshOutcome> {
            auto opened = PrivateWorkspaceIndex::open(root, database, {}, paths, now);
            if (!opened) return std::nullopt;
            std::shared_ptr<PrivateWorkspaceIndex> index(std::move(*opened));
            auto report = index->scan(kScanBudget, std::nullopt);
            if (!report) return std::nullopt;
            auto response = index->search(workspaceSearchOptions(query));
            if (!response) return std::nullopt;
            auto telemetry = index->telemetrySnapshot();
            // A freshly opened index may have no CPU reading yet, so the controller's long-lived
            // meter fills the gap.
            if (!telemetry.cpuUsagePercent) telemetry.cpuUsagePercent = cpu->sample();
            return WorkspaceRefreshOutcome{std::move(index), *report, std::move(*response), telemetry};
        }();
        return [this, query, outcome = std::move(outcome)]() mutable {
            if (!outcome) {
                // The previous index and records stay for later searches.
                publish(WorkspaceSnapshotBuilder::refreshFailure(query, rootPath()));
            } else {
                // Selection and research read these, so they change only on full success.
                index_ = std::move(outcome->index);
                indexedRecords_ = std::move(outcome->response.records);
                publish(WorkspaceSnapshotBuilder::result(query, indexedRecords_, outcome->report, outcome->telemetry,
                                                         rootPath()));
            }
            isLoading_ = false;
        };
    });
}

void WorkspaceDataController::search(const std::string& query) {
    // With no index yet a search becomes a refresh, which opens one and also runs the query.
    if (!index_) {
        refresh(query);
        return;
    }
    if (isLoading_) return;
    isLoading_ = true;
    publish(WorkspaceSnapshotBuilder::loading(query, snapshot_.telemetry, rootPath()));
    // The job holds its own shared copy of the index, so a refresh replacing index_ does not
    // release it during the search.
    parts_.dispatch([this, index = index_, query]() -> std::function<void()> {
        auto response = index->search(workspaceSearchOptions(query));
        return [this, index, query, response = std::move(response)]() mutable {
            if (!response) {
                // A failed search keeps the records of the previous result.
                publish(WorkspaceSnapshotBuilder::searchFailure(query, rootPath()));
            } else {
                indexedRecords_ = std::move(response->records);
                // One telemetry sample here, after the search has finished.
                publish(WorkspaceSnapshotBuilder::result(query, indexedRecords_, std::nullopt,
                                                         index->telemetrySnapshot(), rootPath()));
            }
            isLoading_ = false;
        };
    });
}

void WorkspaceDataController::selectEvidence(const std::string& id) {
    // Only records of the last successful result are looked at; the first one with a matching id
    // wins.
    for (const auto& record : indexedRecords_) {
        if (record.id != id) continue;
        WorkspaceSnapshot next = snapshot_;
        next.selectedEvidence = WorkspaceSnapshotBuilder::item(record);
        next.provenance = WorkspaceSnapshotBuilder::provenance(record, rootPath());
        publish(std::move(next));
        return;
    }
}

void WorkspaceDataController::runBoundedResearch(std::function<void(std::optional<AutoResearchReceipt>)> done) {
    // Without records, `done` is called at once on the caller's thread and nothing is dispatched.
    if (indexedRecords_.empty()) {
        done(std::nullopt);
        return;
    }
    // The records are copied, so a later search changing indexedRecords_ does not affect the run.
    parts_.dispatch([records = indexedRecords_, done = std::move(done)]() -> std::function<void()> {
        auto receipt = WorkspaceResearchRun::run(records);
        return [done, receipt = std::move(receipt)] { done(receipt); };
    });
}

std::shared_ptr<WorkspaceDataController> WorkspaceControllerStore::controller(const WorkspaceSnapshot& snapshot) {
    // A non-initial snapshot gets a fresh controller on each call; only the initial one is made
    // once and kept.
    if (!(snapshot == WorkspaceSnapshot::initial())) return make_(snapshot);
    if (!retained_) retained_ = make_(snapshot);
    return retained_;
}

}  // namespace qevkit
