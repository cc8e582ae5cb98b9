#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "vantorel/services/neighbours/export_neighbours.h"

namespace vantorel {

// The source this executable was built from, as git told it when it was
// built: the commit, "clean" or "dirty", and the commit's date (or the
// build's SOURCE_DATE_EPOCH) in UTC. "unknown" where there was no checkout.
struct BuildFacts {
    const char* commit;
    const char* treeState;
    const char* builtAt;
};
// Defined in the one source the build writes from git.
BuildFacts buildFacts();

// The build as every place names it (the settings' version line, the
// diagnostics report, the freshness probe): the configured build number
// when there is one, else the commit's first twelve digits, followed by
// "-dirty" when the tree had changes; none when neither is known.
std::optional<std::string> buildVersionOf(std::string_view buildNumber, const BuildFacts& facts);
// The same for this executable.
std::optional<std::string> applicationBuildVersion();

// What the application says of itself in exports and the diagnostics
// report: its version and these facts.
BuildStamp applicationBuildStamp(const std::string& version);

}  // namespace vantorel
