#include "vantorel/screens/findings/destination_assembly.h"

#include "vantorel/screens/findings/findings_destination.h"
#include "vantorel/screens/findings/review_console_assembly.h"

namespace vantorel {

FindingsDestinationView* makeFindingsDestination(AppState& state, QWidget* parent) {
    FindingsDestinationPanes panes;
    panes.review = [&state](QWidget* host) -> QWidget* { return makeReviewConsole(state, {}, host); };
    // The radar (its search over every record) and the evidence workspace are
    // later parts of the application; their makers go here when they exist.
    return new FindingsDestinationView(state, std::move(panes), parent);
}

}  // namespace vantorel
