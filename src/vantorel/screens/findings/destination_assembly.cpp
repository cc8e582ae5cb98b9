/*
 * Builds the findings destination with its review, radar and evidence pane makers, each of which
 * builds its pane under the host widget it is handed. The lambdas hold `state` by reference, so
 * the AppState must outlive the destination that keeps them.
 */
#include "vantorel/screens/findings/destination_assembly.h"

#include "vantorel/screens/findings/findings_destination.h"
#include "vantorel/screens/findings/review_console_assembly.h"
#include "vantorel/screens/radar/radar_pane.h"
#include "vantorel/screens/workspace/workspace_view.h"

namespace vantorel {

FindingsDestinationView* makeFindingsDestination(AppState& state, QWidget* parent) {
    FindingsDestinationPanes panes;
    panes.review = [&state](QWidget* host) -> QWidget* { return makeReviewConsole(state, {}, host); };
    panes.radar = [&state](QWidget* host) -> QWidget* { return makeRadarPane(state, host); };
    panes.evidence = [&state](QWidget* host) -> QWidget* { return makeWorkspacePane(state, host); };
    return new FindingsDestinationView(state, std::move(panes), parent);
}

}  // namespace vantorel
