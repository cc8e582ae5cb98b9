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

// The bylaw tab for the settings window, over the same state.
QWidget* makeBylawSettingsPane(AppState& state, bool wide);

}  // namespace vantorel
