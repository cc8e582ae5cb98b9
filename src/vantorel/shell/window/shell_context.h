#pragma once
#include <functional>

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
    // Makes the surface health sheet over `parent`; none: the placeholder.
    std::function<QDialog*(QWidget* parent)> surfaceHealthSheet = {};
};

}  // namespace vantorel
