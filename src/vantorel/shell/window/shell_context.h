#pragma once
#include <functional>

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
    // Opens the tray popup below `anchor`; set only where the desktop has no
    // tray to open it from, and the toolbar then offers it.
    std::function<void(QWidget* anchor)> openFleetGlance = {};
};

}  // namespace vantorel
