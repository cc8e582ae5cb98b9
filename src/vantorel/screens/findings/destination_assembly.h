#pragma once

class QWidget;

namespace vantorel {

class AppState;
class FindingsDestinationView;

// The findings route as the main window shows it: the review console as its
// review pane and the radar as its radar pane; the evidence pane waits for
// its own part.
FindingsDestinationView* makeFindingsDestination(AppState& state, QWidget* parent = nullptr);

}  // namespace vantorel
