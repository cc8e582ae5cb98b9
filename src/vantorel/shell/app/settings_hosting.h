#pragma once
#include <functional>
#include <memory>

#include "vantorel/screens/settings/settings_hosted.h"

namespace appupdate {
class AppUpdater;
}

namespace ivukit {
class IvuLengthModel;
}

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
// usage-signal views, the assistant's answer length, the team cloud's client and keyring, the console in
// the browser, the clipboard and file manager, and the compiled-in versions.
struct SettingsHostingParts {
    AppState& state;
    AppUpdateService& updates;
    NotesVault& notesVault;
    SignalsViewBinding& signalViews;
    qevkit::Defaults& defaults;
    const qevkit::Clock& clock;
    // The process's answer length, shared with the assistant's sheet.
    std::shared_ptr<ivukit::IvuLengthModel> ivuLength;
};
SettingsHosted hostedSettings(const SettingsHostingParts& parts);

// The updater's menu command: asks for the General tab, opens the settings
// window there, and starts a check the user asked for. The check runs off
// the GUI thread; its outcome shows through the updater's status.
void checkForUpdatesFromMenu(const std::function<void()>& openSettings, appupdate::AppUpdater& updater);

}  // namespace vantorel
