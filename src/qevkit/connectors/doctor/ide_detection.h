#pragma once
#include <string>
#include <vector>

#include "qevkit/connectors/catalog/ide_connector_entry.h"
#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/discovery/project_discovery.h"

namespace qevkit {

// What detection found for one catalog entry.
struct IDEDetectionFinding {
    enum class Kind { found, notFound, couldNotCheck };
    Kind kind = Kind::notFound;
    std::vector<std::string> evidence;  // found: each existing path (a link in words)
    std::vector<std::string> paths;     // couldNotCheck: paths whose kind could not be learned
    std::vector<std::string> lookedAt;  // notFound, couldNotCheck: every path probed, once

    static IDEDetectionFinding found(std::vector<std::string> evidence) {
        return {Kind::found, std::move(evidence), {}, {}};
    }
    static IDEDetectionFinding notFound(std::vector<std::string> lookedAt) {
        return {Kind::notFound, {}, {}, std::move(lookedAt)};
    }
    static IDEDetectionFinding couldNotCheck(std::vector<std::string> paths, std::vector<std::string> lookedAt) {
        return {Kind::couldNotCheck, {}, std::move(paths), std::move(lookedAt)};
    }
    bool operator==(const IDEDetectionFinding&) const = default;
};

// Looks for a product where its probes point, never following a link.
namespace IDEDetection {

// The folders desktop entries live in: $XDG_DATA_HOME/applications, each
// $XDG_DATA_DIRS/applications, then the Flatpak and Snap exports.
std::vector<std::string> applicationDirs(const AppPaths::EnvLookup& env, const std::string& home);
// The same from the process's environment.
std::vector<std::string> applicationDirs(const std::string& home);

// `app`: `<folder>/<name>.desktop` for each application folder, then the
// user's own folder when it is not among them; `homePath`: `<home>/<path>`;
// `binary`: "~/" replaced by the home folder.
std::vector<std::string> paths(const IDEProbe& probe, const std::string& home,
                               const std::vector<std::string>& applicationDirs);

IDEDetectionFinding detect(const IDEConnectorEntry& entry, const std::string& home,
                           const std::vector<std::string>& applicationDirs, const ProjectDiscovery& fs);

}  // namespace IDEDetection

}  // namespace qevkit
