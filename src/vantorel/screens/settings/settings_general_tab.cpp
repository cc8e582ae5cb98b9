/*
 * Builds the general tab by gathering its parts into GeneralTabParts and handing them to
 * makeGeneralTab. These parts are the language setting stored in the support folder, seeded with
 * the system's preferred languages, the bundled catalog folder, a login item for the running
 * program, the hosted cards and doors, and the version, build and executable path.
 */
#include <QCoreApplication>
#include <QLocale>

#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/general_settings_tab.h"
#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

QWidget* makeSettingsGeneralTab(SettingsTabParts parts) {
    AppState& state = parts.context.state;
    const qevkit::AppPaths& paths = state.context().paths;
    const SettingsHosted& hosted = parts.context.hosted;
    std::string executable = hosted.executablePath;
    // The hosted path wins. Otherwise the running application's own path is used, asked for only
    // when a QCoreApplication exists, since applicationFilePath needs one. With neither, the path
    // stays empty.
    if (executable.empty() && QCoreApplication::instance())
        executable = QCoreApplication::applicationFilePath().toStdString();
    // Each card is made now by calling its door, and only when the door is set; an unset door
    // gives nullptr.
    GeneralTabParts general{state,
                            parts.view,
                            qevkit::LanguageSetting(qevkit::SharedLanguage::inSupportFolder(paths.supportFolder),
                                                    [] {
                                                        // The system locale's UI languages, in the locale's
                                                        // order of preference, as std::string for the
                                                        // language setting.
                                                        std::vector<std::string> preferred;
                                                        for (const QString& language : QLocale::system().uiLanguages())
                                                            preferred.push_back(language.toStdString());
                                                        return preferred;
                                                    }),
                            qevkit::L10n::bundledCatalogFolder(paths),
                            qevkit::LoginItemSetting(paths.autostartFolder, executable),
                            hosted.updateCard ? hosted.updateCard() : nullptr,
                            hosted.vaultCard ? hosted.vaultCard() : nullptr,
                            hosted.copyLatestHandoff,
                            hosted.reveal,
                            {hosted.version, hosted.build, executable}};
    return makeGeneralTab(std::move(general));
}

}  // namespace vantorel
