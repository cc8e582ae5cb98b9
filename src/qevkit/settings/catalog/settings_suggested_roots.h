#pragma once
#include <string>
#include <vector>

#include "qevkit/foundation/discovery/project_discovery.h"

namespace qevkit::SettingsSuggestedRoots {

// The review tab's suggestions: discovered projects not watched yet that
// hold a review store, in discovery's order. The result's other lists
// (missing, excluded, unreadable watch roots) do not count here.
std::vector<std::string> from(const DiscoveryResult& result);

}  // namespace qevkit::SettingsSuggestedRoots
