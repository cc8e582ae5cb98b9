#pragma once

class QWidget;

namespace vantorel {

class AppState;
class FindingsDestinationView;

// The findings route as the main window shows it: the review console as its
// review pane, the radar as its radar pane and the evidence workspace as its
// evidence pane.
FindingsDestinationView* makeFindingsDestination(AppState& state, QWidget* parent = nullptr);

}  // namespace vantorel
