/*
 * Fills and updates the general tab's language and login rows from the stores handed in. load
 * reads the current language and the offered list, and choose saves a new selection and records
 * any write error. setLogin changes the autostart state and shows what the store reports
 * afterwards. Every user-facing line comes from the shared localisation.
 */
#include "qevkit/settings/general/general_sections.h"

#include <algorithm>

#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::GeneralSections {

std::optional<std::string> LanguageRow::unreadableLine() const {
    if (!unreadable) return std::nullopt;
    return L10n::shared().t("vl.prefs.general.languageUnreadable", {{"why", *unreadable}});
}

void load(LanguageRow& row, const LanguageSetting& setting, const std::optional<std::string>& catalogDirectory,
          const EnglishFloor::Table& floor) {
    const LanguageSetting::Current current = setting.current();
    row.selection = current.selection;
    row.unreadable = current.unreadable;
    row.offered = LanguageSetting::offered(catalogDirectory, floor);
    // A stored selection missing from the offered list is appended, so the picker can show the
    // current choice; a selection already listed adds nothing.
    if (std::ranges::find(row.offered, row.selection) == row.offered.end()) row.offered.push_back(row.selection);
}

bool choose(LanguageRow& row, const LanguageSetting& setting, const LanguageSetting::Selection& choice, L10n* l10n) {
    // An unreadable file blocks every choice: the row is left as it was, with no write error, and
    // false is returned.
    if (row.unreadable) return false;
    const auto saved = setting.choose(choice, l10n);
    if (!saved) {
        // The selection keeps its old value, and this error line replaces any earlier one.
        row.writeError =
            L10n::shared().t("vl.prefs.general.languageNotSaved", {{"error", writeErrorText(saved.error())}});
        return false;
    }
    row.selection = choice;
    // A successful save clears the error left by an earlier failed choice.
    row.writeError.reset();
    return true;
}

std::string writeErrorText(const SharedLanguage::WriteError& error) {
    switch (error.kind) {
        // A refusedUnreadable error wraps its reason in a localised sentence; an io error shows
        // its text unchanged.
        case SharedLanguage::WriteError::Kind::refusedUnreadable:
            return L10n::shared().t("vl.prefs.general.languageRefusedUnreadable", {{"why", error.text}});
        case SharedLanguage::WriteError::Kind::io: break;
    }
    return error.text;
}

void loadLogin(LoginRow& row, const LoginItemSetting& setting) {
    row.on = LoginItemSetting::isOn(setting.currentStatus());
}

void setLogin(LoginRow& row, const LoginItemSetting& setting, bool on) {
    const auto status = setting.setEnabled(on);
    if (status) {
        // The switch follows the status the write returns, which may differ from the requested
        // `on`.
        row.on = LoginItemSetting::isOn(*status);
        row.note.reset();
        return;
    }
    // On failure the status is read again, so the switch shows the real state and the note gives
    // the reason.
    row.on = LoginItemSetting::isOn(setting.currentStatus());
    row.note =
        L10n::shared().t("vl.prefs.general.openAtLoginFailed", {{"error", PrivateWriteReason::of(status.error())}});
}

}  // namespace qevkit::GeneralSections
