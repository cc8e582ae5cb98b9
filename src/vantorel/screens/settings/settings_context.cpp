/*
 * Supplies the desktop-backed SettingsPlatform and the starting view state. system() wraps Qt's
 * folder dialog and clipboard, and initial() seeds the enrolment device name from the host name.
 */
#include "vantorel/screens/settings/settings_context.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QSysInfo>

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

SettingsPlatform SettingsPlatform::system() {
    SettingsPlatform platform;
    platform.chooseFolder = [](QWidget* parent, const QString& title,
                               const QString& start) -> std::optional<std::string> {
        const QString folder = QFileDialog::getExistingDirectory(parent, title, start);
        // Qt returns an empty string when the dialog is cancelled, which becomes no value.
        if (folder.isEmpty()) return std::nullopt;
        return folder.toStdString();
    };
    platform.copyText = [](const QString& text) { QApplication::clipboard()->setText(text); };
    return platform;
}

std::string SettingsViewState::defaultDeviceName() {
    // Trimming makes a whitespace-only host name count as none and fall back to the localized
    // label.
    const QString host = QSysInfo::machineHostName().trimmed();
    if (!host.isEmpty()) return host.toStdString();
    return qevkit::L10n::shared().t("vl.settings.thisComputer");
}

SettingsViewState SettingsViewState::initial() {
    SettingsViewState state;
    state.enrollDeviceName = defaultDeviceName();
    return state;
}

}  // namespace vantorel
