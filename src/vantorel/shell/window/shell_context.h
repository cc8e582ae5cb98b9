#pragma once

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
};

}  // namespace vantorel
