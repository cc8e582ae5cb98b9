/*
 * Builds what the settings window hosts from the running application's services. Most fields are
 * lambdas that make a new widget with no parent each time they are called, and they capture raw
 * pointers into the parts, so those objects must outlive the returned SettingsHosted. The
 * assistant form takes one of two shapes, depending on whether the assistant console runs in this
 * process. The menu's check-for-updates command asks for the General tab before opening settings,
 * and only then starts the check.
 */
#include "vantorel/shell/app/settings_hosting.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "appupdate/updater/feed/compiled_info.h"
#include "ivukit-ui/assistantsettings/form/ivu_settings_form.h"
#include "ivukit-ui/assistantsettings/section/ivu_settings_section.h"
#include "ivukit-ui/orb/persona/ivu_persona_menu.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/config/qev_config_store.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/updates/update_card_binding.h"
#include "vantorel/screens/updates/update_settings_card.h"
#include "vantorel/screens/vault/ivu_vault_settings_card.h"
#include "vantorel/services/appupdate/app_update_service.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/services/ivuhistory/dbus_history_clears.h"
#include "vantorel/services/opening/file_manager_reveal.h"
#include "vantorel/services/teamconsole/team_console_opener.h"
#include "vantorel/services/vault/notes_vault_hooks.h"
#include "vantorel/shell/app/build_facts.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/continuity/crash_recovery_state.h"
#include "vantorel/state/settings/settings_tab_request.h"

namespace vantorel {

namespace {

// An entry of the compiled-in information when it is a text.
std::optional<std::string> compiledText(const char* key) {
    // The information is fetched again on each call. A missing key, or a value that is not a
    // string such as a number, gives nullopt instead of reaching get, which would throw.
    const nlohmann::json info = appupdate::compiledInfo();
    const auto found = info.find(key);
    if (found == info.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

// Nothing is built here but the version fields. The factories run later, when the window asks for
// them, so the state they read is the state at that time.
SettingsHosted hostedSettings(const SettingsHostingParts& parts) {
    SettingsHosted hosted;
    AppState* state = &parts.state;
    AppUpdateService* updates = &parts.updates;
    const qevkit::Clock* clock = &parts.clock;
    // Each call makes a new card bound to the updater and the clock it captured.
    hosted.updateCard = [updates, clock]() -> QWidget* {
        auto* card = new UpdateSettingsCard;
        // The binding is the card's child and goes with it.
        new UpdateCardBinding(*card, updates->updater(), *clock);
        return card;
    };
    NotesVault* vault = &parts.notesVault;
    qevkit::Defaults* defaults = &parts.defaults;
    // The vault's status and root are read when the card is made. The card's turn-on action calls
    // back into the same vault.
    hosted.vaultCard = [vault, defaults, state]() -> QWidget* {
        return new IvuVaultSettingsCard(IvuVaultSettingsCard::live(
            vault->status(), *defaults, vault->root(), state->context().paths.home, [vault] { vault->turnedOn(); }));
    };
    hosted.signalViews = &parts.signalViews;
    // The init-capture copies the shared_ptr, so the length model stays alive as long as this
    // factory does.
    hosted.ivuForm = [state, length = parts.ivuLength]() -> QWidget* {
        // With the assistant running here the form writes through its voice;
        // before, it writes the file itself.
        const std::string& support = state->context().paths.supportFolder;
        // Null when no console runs in this process. That null decides whether the form gets a
        // voice and setup script, and whether the host section is added below it.
        IvuConsole* console = IvuConsoleLauncher::process().shared();
        ivukit::IvuSettingsFormModel::Inputs inputs{
            ivukit::IvuSettingsStore(ivukit::IvuSettingsStore::defaultDirectory(support)),
            std::make_shared<const qevkit::SharedSettings>(qevkit::SharedSettings::inSupportFolder(support)), nullptr,
            std::make_shared<DBusHistoryClears>(), qevkit::QevConfigStore::writer()};
        inputs.length = length;
        ivukitui::IvuSettingsForm::Parts form{ivukit::IvuFormPalette::standard(), std::move(inputs),
                                              ivukit::IvuCasting::live(support), std::nullopt};
        // setupScript is invoked here only when it is set, so the form receives its result rather
        // than the callable.
        if (console) {
            form.runtime = console->parts().voice;
            if (console->parts().setupScript) form.setupScript = console->parts().setupScript();
        }
        auto* formView = new ivukitui::IvuSettingsForm(std::move(form));
        // Without a console the bare form is the whole result, with no host section and no persona
        // menu.
        if (!console) return formView;
        // Below the form, while the console runs: which program speaks.
        auto* pane = new QWidget;
        auto* column = new QVBoxLayout(pane);
        // With no outer margins, the pane adds only the 16-pixel gap between the form and the
        // section.
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        column->addWidget(formView);
        auto* section = new ivukitui::IvuSettingsSection(ivukit::IvuFormPalette::standard(), false);
        IvuConsoleState* consoleState = &console->state();
        // Reads both host values again on every call, so one lambda serves the first fill and both
        // change signals.
        const auto showHost = [section, consoleState] {
            section->setHost(consoleState->hosting(), consoleState->hostElsewhere());
        };
        showHost();
        // The persona menu follows the console's voice, which goes with the console.
        if (console->parts().voice) {
            QPointer<QWidget> menu(section->showPersonaMenu(consoleState->fleetKind(), *console->parts().voice));
            // If the section has already deleted the menu, QPointer gives null and the delete does
            // nothing. The connection is dropped if the section goes first, since the section is
            // its context.
            QObject::connect(console, &QObject::destroyed, section, [menu] { delete menu.data(); });
        }
        // Both connections use the section as their context, so they end when the section is
        // destroyed.
        QObject::connect(consoleState, &IvuConsoleState::hostingChanged, section, showHost);
        QObject::connect(consoleState, &IvuConsoleState::hostElsewhereChanged, section, showHost);
        column->addWidget(section);
        return pane;
    };
    hosted.teamCloud = TeamCloudServices::system();
    hosted.openConsole = [state](const std::string& tab) { state->openCloudConsole(tab); };
    // Each opener outcome is mapped to one answer kind: an address when the page was handed to a
    // browser or no browser was found, and a problem text when there was nothing to open. Each
    // call adds new connections, so following twice with the same receiver reports every outcome
    // twice.
    hosted.followConsole = [state](QObject* receiver, std::function<void(const SettingsHosted::ConsoleAnswer&)> heard) {
        using Answer = SettingsHosted::ConsoleAnswer;
        TeamConsoleOpener& console = state->teamConsole();
        QObject::connect(&console, &TeamConsoleOpener::opened, receiver, [heard](const QString& address) {
            heard({Answer::Kind::handedToBrowser, address.toStdString(), {}});
        });
        QObject::connect(&console, &TeamConsoleOpener::notOpened, receiver, [heard](const QString& address) {
            heard({Answer::Kind::noBrowser, address.toStdString(), {}});
        });
        QObject::connect(&console, &TeamConsoleOpener::nothingOpened, receiver, [heard](const QString& problem) {
            heard({Answer::Kind::nothingToOpen, {}, problem.toStdString()});
        });
    };
    // Returns whether anything was copied. When crash recovery has no text, or only an empty one,
    // the result is false and the clipboard is left as it was.
    hosted.copyLatestHandoff = [state] {
        const std::optional<std::string> text = state->crashRecovery().textToCopy();
        if (!text || text->empty()) return false;
        QApplication::clipboard()->setText(QString::fromStdString(*text));
        return true;
    };
    hosted.reveal = [](const std::string& path) { revealInFileManager(path); };
    // The short version comes from the compiled-in information and stays unset when that entry is
    // missing or not a string.
    hosted.version = compiledText("CFBundleShortVersionString");
    hosted.build = applicationBuildVersion();
    // The running binary's path as Qt resolves it.
    hosted.executablePath = QApplication::applicationFilePath().toStdString();
    return hosted;
}

// The tab request goes out before openSettings runs, so the window opens on General. The check
// starts last, and it still starts when openSettings is empty.
void checkForUpdatesFromMenu(const std::function<void()>& openSettings, appupdate::AppUpdater& updater) {
    SettingsTabRequest::shared().send(qevkit::SettingsTab::general);
    if (openSettings) openSettings();
    updater.checkNow();
}

}  // namespace vantorel
