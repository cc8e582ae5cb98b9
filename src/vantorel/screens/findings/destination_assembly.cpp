#include "vantorel/screens/findings/destination_assembly.h"

#include "vantorel/screens/findings/findings_destination.h"
#include "vantorel/screens/findings/review_console_assembly.h"
#include "vantorel/screens/radar/radar_pane.h"

namespace vantorel {

FindingsDestinationView* makeFindingsDestination(AppState& state, QWidget* parent) {
    FindingsDestinationPanes panes;
    panes.review = [&state](QWidget* host) -> QWidget* { return makeReviewConsole(state, {}, host); };
    panes.radar = [&state](QWidget* host) -> QWidget* { return makeRadarPane(state, host); };
    // The evidence workspace is a later part of the application; its maker
    // goes here when it exists.
    return new FindingsDestinationView(state, std::move(panes), parent);
}

}  // namespace vantorel
