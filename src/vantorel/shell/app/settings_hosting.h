#pragma once
#include <functional>

#include "vantorel/screens/settings/settings_hosted.h"

namespace qevkit {
class Clock;
class Defaults;
}  // namespace qevkit

namespace vantorel {

class AppState;
class AppUpdateService;
class NotesVault;
class SignalsViewBinding;

// What the running application hands the settings window beyond the hub:
// the update card bound to its updater, the notes-vault card, the
// usage-signal views, the team cloud's client and keyring, the console in
// the browser, the clipboard and file manager, and the compiled-in versions.
struct SettingsHostingParts {
    AppState& state;
    AppUpdateService& updates;
    NotesVault& notesVault;
    SignalsViewBinding& signalViews;
    qevkit::Defaults& defaults;
    const qevkit::Clock& clock;
};
SettingsHosted hostedSettings(const SettingsHostingParts& parts);

// The updater's menu command: asks for the General tab, opens the settings
// window there, and starts a check the user asked for.
void checkForUpdatesFromMenu(const std::function<void()>& openSettings, AppUpdateService& updates);

}  // namespace vantorel
