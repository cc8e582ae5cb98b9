/*
 * Forwards lens and pending-member reads and writes to the navigation and workspace states it
 * holds by reference, so both must outlive the router.
 */
#include "vantorel/state/workspace/research_lens_router.h"

#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/workspace/workspace_state.h"

namespace vantorel {

ResearchLens ResearchLensRouter::lens() const { return navigation_.researchLens(); }

void ResearchLensRouter::setLens(ResearchLens lens) {
    // Calls the navigation only when the lens differs from the one shown.
    if (lens != navigation_.researchLens()) navigation_.setResearchLens(lens);
}

const std::optional<qevkit::ResearchCollectionMember>& ResearchLensRouter::pendingCollectionMember() const {
    return workspace_.pendingCollectionMember();
}

void ResearchLensRouter::setPendingCollectionMember(std::optional<qevkit::ResearchCollectionMember> member) {
    workspace_.setPendingCollectionMember(std::move(member));
}

void ResearchLensRouter::beginFiling(const qevkit::ResearchCollectionMember& member) {
    // The member is set before the lens switches, so anything reacting to the collections lens
    // already finds the source waiting.
    workspace_.setPendingCollectionMember(member);
    setLens(ResearchLens::collections);
}

}  // namespace vantorel
