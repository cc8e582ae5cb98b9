#pragma once
#include "vantorel/screens/review/qev_pipeline_view.h"

class QWidget;

namespace vantorel {

class AppState;

// The findings destination's review pane: the console frame with its
// evidence and settings panes plugged into its slots, the panes lent the
// console's folder picker, guide and project filter, and the surface
// doctor's reading from the hub.
QevPipelineView* makeReviewConsole(AppState& state, ReviewConsoleServices services = {}, QWidget* parent = nullptr);

}  // namespace vantorel
