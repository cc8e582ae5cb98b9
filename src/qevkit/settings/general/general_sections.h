#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/settings/language_setting.h"
#include "qevkit/foundation/settings/login_item_setting.h"

namespace qevkit {

class L10n;

// The language and open-at-login rows of the general tab: what they show
// and what a choice does. The rows are plain values the view draws; the
// stores are handed in.
namespace GeneralSections {

struct LanguageRow {
    LanguageSetting::Selection selection = LanguageSetting::Selection::matchThisMac();
    std::optional<std::string> unreadable;  // the file's reason: the picker is off
    std::vector<LanguageSetting::Selection> offered{LanguageSetting::Selection::matchThisMac(),
                                                    LanguageSetting::Selection::language(AppLocale::en)};
    std::optional<std::string> writeError;  // the last choice could not be saved
    // The repositories that kept their old reader language after the last
    // change, each named with why; none when every one was rewritten.
    std::optional<std::string> rewriteError;

    bool pickerEnabled() const { return !unreadable; }
    bool showsMoreLanguagesLater() const { return offered.size() <= 2; }
    // "The language file could not be read, ..." while it is unreadable.
    std::optional<std::string> unreadableLine() const;
};

// Re-reads the file and the offered languages each time the tab is shown;
// a stored language that is no longer offered is listed last. The error
// lines are left as they are.
void load(LanguageRow& row, const LanguageSetting& setting, const std::optional<std::string>& catalogDirectory,
          const EnglishFloor::Table& floor);

// Saves and applies a choice. True when it was saved: the caller then
// rewrites the repositories' reader language. On a failure the selection
// stays where it was and the write error says why.
bool choose(LanguageRow& row, const LanguageSetting& setting, const LanguageSetting::Selection& choice, L10n* l10n);

std::string writeErrorText(const SharedLanguage::WriteError& error);

struct LoginRow {
    bool on = false;
    std::optional<std::string> note;  // the desktop refused the change
};

void loadLogin(LoginRow& row, const LoginItemSetting& setting);
// Writes or removes the autostart entry; the switch shows the state read back.
void setLogin(LoginRow& row, const LoginItemSetting& setting, bool on);

}  // namespace GeneralSections

}  // namespace qevkit
