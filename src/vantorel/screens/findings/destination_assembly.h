#pragma once

class QWidget;

namespace vantorel {

class AppState;
class FindingsDestinationView;

// The findings route as the main window shows it: the review console as its
// review pane; the radar and evidence panes wait for their own parts.
FindingsDestinationView* makeFindingsDestination(AppState& state, QWidget* parent = nullptr);

}  // namespace vantorel
