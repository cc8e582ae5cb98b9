#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/workspace/index/private_workspace_index.h"
#include "qevkit/workspace/index/process_telemetry.h"
#include "qevkit/workspace/research/auto_research_receipt.h"
#include "qevkit/workspace/snapshot/workspace_snapshot.h"

namespace qevkit {

// The evidence workspace's one link to its private index. It lives on the
// GUI thread: every call starts there and every change of its state happens
// there. Opening, scanning and searching run as jobs on a worker, each
// handing back what the GUI thread then applies. One pass at a time: a
// refresh or search asked for while one runs is dropped, not queued.
class WorkspaceDataController {
public:
    // Runs `job` on a worker; the function it returns runs on the GUI thread.
    using Dispatch = std::function<void(std::function<std::function<void()>()> job)>;

    struct Parts {
        // The repository to index; none: nothing is scanned and the
        // workspace stays empty.
        std::optional<std::string> root;
        // None: the index's default file under the support folder.
        std::optional<std::string> databasePath;
        AppPaths paths;
        std::function<TimePoint()> now;
        Dispatch dispatch;
        // Told of every published snapshot.
        std::function<void(const WorkspaceSnapshot&)> published;
    };

    static constexpr PrivateWorkspaceIndexBudget kScanBudget{20'000, 536'870'912};
    static constexpr int kSearchLimit = 200;

    WorkspaceDataController(Parts parts, WorkspaceSnapshot initial);

    const WorkspaceSnapshot& snapshot() const { return snapshot_; }
    const std::optional<std::string>& root() const { return parts_.root; }
    bool isLoading() const { return isLoading_; }
    bool hasIndex() const { return index_ != nullptr; }
    const std::vector<PrivateWorkspaceSourceRecord>& indexedRecords() const { return indexedRecords_; }

    // Refreshes once when nothing is loaded yet (the snapshot is empty).
    void loadIfNeeded();
    // Opens the index, scans within the budget, searches and publishes.
    // Without a root it publishes the state that says so, with this
    // process's CPU and memory sampled on the worker.
    void refresh(const std::string& query);
    // Searches the open index; refreshes when none is open yet.
    void search(const std::string& query);
    // The record with this id becomes the selection; an unknown id changes
    // nothing.
    void selectEvidence(const std::string& id);
    // The read-only inventory over the last result's records; `done` gets
    // the receipt on the GUI thread, none without records or when no run
    // could be made. The snapshot and the loading flag stay as they are.
    void runBoundedResearch(std::function<void(std::optional<AutoResearchReceipt>)> done);

private:
    void publish(WorkspaceSnapshot snapshot);
    std::string rootPath() const { return parts_.root.value_or(std::string()); }

    Parts parts_;
    WorkspaceSnapshot snapshot_;
    std::shared_ptr<PrivateWorkspaceIndex> index_;
    std::vector<PrivateWorkspaceSourceRecord> indexedRecords_;
    bool isLoading_ = false;
    // A freshly opened index has no earlier CPU reading of its own.
    std::shared_ptr<ProcessTelemetry::CpuMeter> cpu_ = std::make_shared<ProcessTelemetry::CpuMeter>();
};

// Hands the evidence pane its long-lived controller: a snapshot equal to the
// initial one always gets the same controller; any other a fresh one of its
// own that is not kept.
class WorkspaceControllerStore {
public:
    using Make = std::function<std::shared_ptr<WorkspaceDataController>(const WorkspaceSnapshot&)>;
    explicit WorkspaceControllerStore(Make make) : make_(std::move(make)) {}
    std::shared_ptr<WorkspaceDataController> controller(const WorkspaceSnapshot& snapshot);

private:
    Make make_;
    std::shared_ptr<WorkspaceDataController> retained_;
};

}  // namespace qevkit
