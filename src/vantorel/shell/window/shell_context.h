#pragma once
#include <functional>

#include "vantorel/state/navigation/sidebar_item.h"

class QDialog;
class QWidget;

namespace qevkit {
class Defaults;
}

namespace vantorel {

class NavigationState;
class StateBridge;
class CrashRecoveryState;

// What the main window works on: the navigation, the application's state,
// the crash recovery and the user defaults. Owned by the application.
struct ShellContext {
    NavigationState& navigation;
    StateBridge& state;
    CrashRecoveryState& recovery;
    qevkit::Defaults& defaults;
    // The screen built for a destination; none (or a null screen) keeps the
    // placeholder board of a destination not built yet.
    std::function<QWidget*(SidebarItem)> makeScreen = {};
    // Opens the tray popup below `anchor`; set only where the desktop has no
    // tray to open it from, and the toolbar then offers it.
    std::function<void(QWidget* anchor)> openFleetGlance = {};
    // Makes the surface health sheet over `parent`; none: the placeholder.
    std::function<QDialog*(QWidget* parent)> surfaceHealthSheet = {};
    // The card laid along the bottom of the detail column (the usage-signals
    // consent banner, which hides itself once answered), made in `parent`,
    // its place in the window, so showing itself opens no window of its
    // own; none: nothing.
    std::function<QWidget*(QWidget* parent)> bottomBanner = {};
    // Opens the first-run flow again from the menu; none: no menu entry.
    std::function<void()> openWelcome = {};
    // The updater's command: the settings window on General, and a check;
    // none: no entry.
    std::function<void()> checkForUpdates = {};
};

}  // namespace vantorel
