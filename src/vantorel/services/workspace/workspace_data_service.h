#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/workspace/controller/workspace_data_controller.h"

namespace vantorel {

class WorkerPool;
class WorkspaceState;

// The evidence workspace's data on the hub: the one long-lived controller
// over the private index, its index work on the worker pool, each snapshot
// published into `WorkspaceState` on the GUI thread. The repository is the
// application's own checkout, else a current directory inside a git working
// tree that is not the home folder; with neither nothing is scanned.
class WorkspaceDataService : public QObject {
    Q_OBJECT
public:
    struct Parts {
        WorkspaceState& state;
        WorkerPool& pool;
        qevkit::AppPaths paths;
        std::shared_ptr<const qevkit::Clock> clock;
        // The process's working folder at start; empty: none.
        std::string currentDirectory;
        // None: the index's default file in the support folder.
        std::optional<std::string> databasePath;
    };
    explicit WorkspaceDataService(Parts parts, QObject* parent = nullptr);

    qevkit::WorkspaceDataController& controller() { return *controller_; }
    const std::optional<std::string>& root() const { return controller_->root(); }

    void loadIfNeeded() { controller_->loadIfNeeded(); }
    void refresh(const std::string& query) { controller_->refresh(query); }
    void search(const std::string& query) { controller_->search(query); }
    void selectEvidence(const std::string& id) { controller_->selectEvidence(id); }
    void runBoundedResearch(std::function<void(std::optional<qevkit::AutoResearchReceipt>)> done) {
        controller_->runBoundedResearch(std::move(done));
    }

private:
    Parts parts_;
    std::shared_ptr<qevkit::WorkspaceDataController> controller_;
};

}  // namespace vantorel
