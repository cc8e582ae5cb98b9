#pragma once
#include <optional>

#include "qevkit/workspace/lenses/research_documents.h"
#include "vantorel/state/navigation/panes.h"

namespace vantorel {

class NavigationState;
class WorkspaceState;

// The one place that says which research lens shows (the navigation's lens,
// which the findings destination, the menu commands and the radar search
// also set) and which source waits to be filed into a collection.
class ResearchLensRouter {
public:
    ResearchLensRouter(NavigationState& navigation, WorkspaceState& workspace)
        : navigation_(navigation), workspace_(workspace) {}

    ResearchLens lens() const;
    void setLens(ResearchLens lens);
    const std::optional<qevkit::ResearchCollectionMember>& pendingCollectionMember() const;
    void setPendingCollectionMember(std::optional<qevkit::ResearchCollectionMember> member);
    // The member waits (replacing any other), then the collections lens shows.
    void beginFiling(const qevkit::ResearchCollectionMember& member);

    NavigationState& navigation() { return navigation_; }
    WorkspaceState& workspace() { return workspace_; }

private:
    NavigationState& navigation_;
    WorkspaceState& workspace_;
};

}  // namespace vantorel
