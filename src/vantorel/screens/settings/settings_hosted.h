#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "vantorel/services/teamcloud/team_cloud_hooks.h"

class QObject;
class QWidget;

namespace vantorel {

class SignalsViewBinding;

// The parts of the settings window that other subsystems own and the shell
// makes: the update card, the notes-vault card, the usage-signal views, the
// team cloud's client and keyring, and the desktop's doors the general and
// team tabs use. A part left empty leaves its section out.
struct SettingsHosted {
    // The updater's card bound to the running updater, made each time the
    // general tab is shown.
    std::function<QWidget*()> updateCard;
    // The notes vault's card with its switch's action.
    std::function<QWidget*()> vaultCard;
    SignalsViewBinding* signalViews = nullptr;
    // The assistant tab's settings form, made each time the tab is shown.
    std::function<QWidget*()> ivuForm;
    // Each project's review-state word from the assistant's facts, for the
    // engine form; off the GUI thread. None: the projects read no state.
    std::function<std::map<std::string, std::string>()> engineStateWords;
    std::optional<TeamCloudServices> teamCloud;
    // Opens the team cloud console at a tab in the browser.
    std::function<void(const std::string& tab)> openConsole;
    // How the console's openings went, told to `heard` for as long as
    // `receiver` lives. None: the tab says only that it is opening.
    struct ConsoleAnswer {
        enum class Kind { handedToBrowser, noBrowser, nothingToOpen };
        Kind kind;
        std::string address;  // handedToBrowser, noBrowser
        std::string problem;  // nothingToOpen; may be empty
    };
    std::function<void(QObject* receiver, std::function<void(const ConsoleAnswer&)> heard)> followConsole;
    // Puts the latest handoff on the clipboard; false when there is none.
    std::function<bool()> copyLatestHandoff;
    // Shows a file selected in the file manager.
    std::function<void(const std::string& path)> reveal;
    // The versions compiled in and the running program's path.
    std::optional<std::string> version;
    std::optional<std::string> build;
    std::string executablePath;
};

}  // namespace vantorel
