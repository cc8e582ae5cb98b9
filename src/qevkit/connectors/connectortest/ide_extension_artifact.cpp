/*
 * Finds the extension package with the greatest name in the connectors folder and asks the
 * launcher whether VS Code's launcher may be run.
 */
#include "qevkit/connectors/connectortest/ide_extension_artifact.h"

#include <algorithm>
#include <vector>

#include "qevkit/connectors/connectortest/connector_launcher.h"

namespace qevkit {

std::optional<std::string> IDEExtensionArtifact::locate(const std::string& connectorsRoot, const ProjectDiscovery& fs) {
    if (fs.kind(connectorsRoot) != ProjectDiscovery::EntryKind::directory) return std::nullopt;
    std::vector<std::string> names;
    for (const std::string& name : fs.list(connectorsRoot))
        if (name.starts_with("vl-connector-") && name.ends_with(".vsix")) names.push_back(name);
    // Sorted ascending and walked from the end, so the greatest name that is a plain file wins; by
    // string order "vl-connector-1.10.vsix" sorts before "vl-connector-1.9.vsix".
    std::sort(names.begin(), names.end());
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const std::string candidate = connectorsRoot + "/" + *it;
        if (fs.kind(candidate) == ProjectDiscovery::EntryKind::other) return candidate;
    }
    return std::nullopt;
}

bool IDEExtensionArtifact::vscodeCLIRunnable() { return ConnectorLauncher::startable(ConnectorLauncher::vscodeCLI); }

}  // namespace qevkit
