#pragma once
#include <optional>
#include <string>

#include "qevkit/foundation/discovery/project_discovery.h"

namespace qevkit {

// The locally built editor extension packages and VS Code's launcher.
namespace IDEExtensionArtifact {

// The VS Code-family package with the greatest name directly in the
// connectors folder ("vl-connector-*.vsix", plain string order, plain files
// only, no link on the way); nothing otherwise.
std::optional<std::string> locate(const std::string& connectorsRoot, const ProjectDiscovery& fs);
// VS Code's own launcher may be run: its fixed place holds a regular,
// executable file and no link.
bool vscodeCLIRunnable();

}  // namespace IDEExtensionArtifact

}  // namespace qevkit
