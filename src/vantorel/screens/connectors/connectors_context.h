#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/connectors/connectortest/connector_test.h"
#include "qevkit/findings/opening/finding_open_plan.h"
#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/process/process_runner.h"

namespace vantorel {

class WorkerPool;

// What the IDEs pane and its sheets reach beyond themselves: this computer's
// places, node, the process runner, the worker pool their blocking work runs
// on, the connector test's launcher, and how an open plan (showing a backup
// or a refused file in the file manager) is carried out.
struct ConnectorsContext {
    std::string home;
    std::string connectorsRoot;
    std::string resourceFolder;
    std::optional<std::string> node;
    std::shared_ptr<const qevkit::ProcessRunner> runner;
    WorkerPool* pool = nullptr;
    std::vector<std::string> applicationDirs;
    qevkit::ConnectorTestRunner testRunner = qevkit::ConnectorTestRunner::live();
    std::function<std::map<std::string, std::string>()> environment;
    std::function<void(const qevkit::FindingOpenPlan&)> openPlan;
    std::function<bool()> vscodeLauncherRunnable;

    // The application's: its paths, the node the user's setting resolves to,
    // a runner allowed node, the desktop's file manager for reveals.
    static ConnectorsContext forApplication(const qevkit::AppPaths& paths, std::optional<std::string> node,
                                            WorkerPool& pool);
};

}  // namespace vantorel
