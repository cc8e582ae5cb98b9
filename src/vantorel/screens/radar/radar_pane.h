#pragma once

class QWidget;

namespace vantorel {

class AppState;

// The findings route's radar pane: the radar screen over the application's
// one radar. While it is on show, a request for the board's search (the
// Find item) hands the focus to its search field too.
QWidget* makeRadarPane(AppState& state, QWidget* parent = nullptr);

}  // namespace vantorel
