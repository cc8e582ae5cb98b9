#include "vantorel/shell/app/build_facts.h"

namespace vantorel {

BuildStamp applicationBuildStamp(const std::string& version) {
    const BuildFacts facts = buildFacts();
    BuildStamp stamp;
    stamp.shortVersion = version;
    stamp.gitCommit = facts.commit;
    stamp.gitState = facts.treeState;
    stamp.buildDate = facts.builtAt;
    return stamp;
}

}  // namespace vantorel
