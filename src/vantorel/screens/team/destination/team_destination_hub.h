#pragma once
#include <functional>

class QWidget;

namespace vantorel {

class AppState;

// The Team route over the application's state: its team board and
// operations, the process's spend model, the crew board, the console
// opener; the lens the board shows is mirrored into the navigation, whose
// refresh follows it. `meetCrew` reopens the first-run flow at its crew
// scene (none: the crew lens's button to meet the oracle does nothing).
QWidget* makeTeamDestination(AppState& state, std::function<void()> meetCrew = {});

}  // namespace vantorel
