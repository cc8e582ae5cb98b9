#pragma once

class QWidget;

namespace vantorel {

class AppState;

// The bylaw destination of the main window over the application's state:
// the document in the user defaults, the reach published for the sidebar
// and the tray, the clipboard, the file manager and the settings window.
// A pull asks the team cloud with this computer's credentials from the
// keyring; the crew on duty is read from the crew roster's store.
QWidget* makeBylawDestination(AppState& state);

// Measures the bylaw's reach on the pool and publishes it, as at start, so
// the sidebar's badge and the tray read it before the destination is
// opened; a reach published meanwhile stands.
void measureBylawReachOnPool(AppState& state);

// The bylaw tab for the settings window, over the same state.
QWidget* makeBylawSettingsPane(AppState& state, bool wide);

}  // namespace vantorel
