#pragma once
#include <string>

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

// What the application says of itself in exports and the diagnostics
// report: its version and these facts.
BuildStamp applicationBuildStamp(const std::string& version);

}  // namespace vantorel
