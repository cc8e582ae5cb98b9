#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "qevkit/foundation/settings/language_setting.h"
#include "qevkit/foundation/settings/login_item_setting.h"
#include "vantorel/screens/settings/general_cards.h"

namespace vantorel {

class AppState;

// What the general tab is built from beyond the hub: the language and
// autostart stores, the cards other subsystems own (made by the host), and
// the desktop's clipboard and file manager.
struct GeneralTabParts {
    AppState& state;
    SettingsViewStore& view;
    qevkit::LanguageSetting language;
    std::optional<std::string> catalogDirectory;
    qevkit::LoginItemSetting login;
    QWidget* updateCard = nullptr;  // the updater's card; none: left out
    QWidget* vaultCard = nullptr;   // the notes vault's card; none: left out
    std::function<bool()> copyLatestHandoff;
    std::function<void(const std::string& path)> reveal;
    GeneralCards::FooterParts footer;
};

// The general tab: one column at most 640 wide, pinned to the top leading
// corner: language and look, startup and tray, the update card, the notes
// vault card, tool paths, live watch, self-tracking, the keyboard map and
// the version footer.
QWidget* makeGeneralTab(GeneralTabParts parts);

// Writes the review configuration into every watch root again so the review
// worker reads in the language now active: on the worker pool, going on
// past a repository that fails. `done` gets, on the GUI thread, the
// repositories that kept their old language, named with why, or none.
void rewriteReaderLanguage(AppState& state, QObject* receiver, std::function<void(std::optional<std::string>)> done);

}  // namespace vantorel
