/*
 * Builds the context for the running application from its paths. The process runner is shared and
 * allowed the home folder, the connector test's environment is read each time it is asked for, and
 * an open plan only ever shows a file in the file manager.
 */
#include "vantorel/screens/connectors/connectors_context.h"

#include "qevkit/connectors/connectortest/ide_extension_artifact.h"
#include "qevkit/connectors/doctor/ide_detection.h"
#include "qevkit/connectors/spool/connector_spool.h"
#include "vantorel/services/opening/file_manager_reveal.h"

namespace vantorel {

ConnectorsContext ConnectorsContext::forApplication(const qevkit::AppPaths& paths, std::optional<std::string> node,
                                                    WorkerPool& pool) {
    ConnectorsContext c;
    c.home = paths.home;
    c.connectorsRoot = qevkit::ConnectorSpool::root(paths.supportFolder);
    c.resourceFolder = paths.resourceFolder;
    c.node = std::move(node);
    // One runner shared by every sheet that is handed this context; copies of the context share it
    // too.
    c.runner = std::make_shared<qevkit::ProcessRunner>(qevkit::ProcessRunner::AllowList{paths.home, {}, {}});
    c.pool = &pool;
    c.applicationDirs = qevkit::IDEDetection::applicationDirs(paths.home);
    // A function and not a stored map, so each call reads the environment as it is then.
    c.environment = [] { return qevkit::ConnectorTestRunner::processEnvironmentMap(); };
    // Only a reveal is ever planned here: the file is shown, never opened.
    c.openPlan = [](const qevkit::FindingOpenPlan& plan) {
        if (const auto* reveal = std::get_if<qevkit::FindingOpenPlan::Reveal>(&plan.step))
            revealInFileManager(reveal->path);
    };
    c.vscodeLauncherRunnable = [] { return qevkit::IDEExtensionArtifact::vscodeCLIRunnable(); };
    return c;
}

}  // namespace vantorel
