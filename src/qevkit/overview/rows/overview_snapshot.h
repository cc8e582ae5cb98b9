#pragma once
#include <set>
#include <string>
#include <vector>

#include "qevkit/foundation/discovery/project_discovery.h"

namespace qevkit {

// The part of the overview that needs the file system: the project folders
// discovery found, the watch roots that are gone or unreadable, and the
// unwatched projects whose review store already holds records. Made off the
// GUI thread and replaced there whole, so the page never mixes two runs.
struct OverviewSnapshot {
    std::vector<DiscoveredProject> discovered;
    std::vector<std::string> missingWatched;
    std::vector<std::string> unreadableWatched;
    std::set<std::string> recordsWaiting;
    bool discoveryRan = false;
    bool operator==(const OverviewSnapshot&) const = default;
};

}  // namespace qevkit
