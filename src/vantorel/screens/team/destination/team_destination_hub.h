#pragma once

class QWidget;

namespace vantorel {

class AppState;

// The Team route over the application's state: its team board and
// operations, the process's spend model, the crew board, the console
// opener; the lens the board shows is mirrored into the navigation, whose
// refresh follows it.
QWidget* makeTeamDestination(AppState& state);

}  // namespace vantorel
