/*
 * Collects the roots of discovered projects that are not watched yet and hold a review store,
 * keeping discovery's order and skipping every other project.
 */
#include "qevkit/settings/catalog/settings_suggested_roots.h"

namespace qevkit::SettingsSuggestedRoots {

std::vector<std::string> from(const DiscoveryResult& result) {
    std::vector<std::string> roots;
    for (const DiscoveredProject& project : result.projects)
        if (!project.watched && project.hasQevStore) roots.push_back(project.root);
    return roots;
}

}  // namespace qevkit::SettingsSuggestedRoots
