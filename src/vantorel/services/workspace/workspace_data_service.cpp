/*
 * Builds the one workspace data controller and wires its hooks into the hub. The repository root
 * is resolved from the home folder and the start directory. Index jobs run on the worker pool, and
 * the part they return is applied on the way back. Each published snapshot is copied into the
 * workspace state.
 */
#include "vantorel/services/workspace/workspace_data_service.h"

#include "qevkit/workspace/root/workspace_root.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/workspace/workspace_state.h"

namespace vantorel {

WorkspaceDataService::WorkspaceDataService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
    qevkit::WorkspaceDataController::Parts controllerParts;
    controllerParts.root = qevkit::WorkspaceRoot::resolve(parts_.paths.home, parts_.currentDirectory);
    controllerParts.databasePath = parts_.databasePath;
    controllerParts.paths = parts_.paths;
    // The lambda holds its own copy of the shared clock pointer, so timestamps keep working inside
    // the controller without reaching back into parts_.
    controllerParts.now = [clock = parts_.clock] { return clock->now(); };
    // A job's GUI-thread part runs only while this service exists.
    controllerParts.dispatch = [this](std::function<std::function<void()>()> job) {
        // The pool runs the job's first stage; the function that stage returns is then called
        // as-is by the second lambda.
        parts_.pool.run(this, std::move(job), [](std::function<void()> apply) { apply(); });
    };
    controllerParts.published = [this](const qevkit::WorkspaceSnapshot& snapshot) {
        // Every snapshot the controller publishes replaces the state's snapshot whole.
        parts_.state.setSnapshot(snapshot);
    };
    controller_ = std::make_shared<qevkit::WorkspaceDataController>(std::move(controllerParts),
                                                                    qevkit::WorkspaceSnapshot::initial());
}

}  // namespace vantorel
