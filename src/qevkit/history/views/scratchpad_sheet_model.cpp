/*
 * Derives the scratchpad sheet's visibility and enablement flags, its character count and its
 * status look from the editor text, the loading and saving flags, the status message and its tone.
 */
#include "qevkit/history/views/scratchpad_sheet_model.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/history/records/user_characters.h"

namespace qevkit::history {

ScratchpadSheetModel ScratchpadSheetModel::of(const std::string& text, bool isLoading, bool isSaving,
                                              const std::optional<std::string>& status, ScratchpadTone tone) {
    ScratchpadSheetModel out;
    // Blank means only white space after trimming, while the count below counts every character,
    // so "  " is blank yet counts 2.
    const bool hasText = !UnicodeText::trimmed(text).empty();
    const bool hasStatus = status && !UnicodeText::trimmed(*status).empty();
    out.showsLoading = isLoading;
    out.showsStatus = !isLoading && hasStatus;
    out.showsEmptyState = !isLoading && !hasText;
    out.showsEditor = !isLoading;
    // The placeholder depends on the text alone, whether or not the sheet is loading.
    out.showsPlaceholder = !hasText;
    // Saving locks the editor and the actions but leaves the auto-copy toggle switchable.
    out.editorEnabled = !isLoading && !isSaving;
    out.autoCopyEnabled = !isLoading;
    out.actionsEnabled = !isLoading && !isSaving && hasText;
    out.saving = isSaving;
    const auto count = static_cast<std::int64_t>(UserCharacters::count(text));
    out.characterCount = L10n::shared().plural("vl.kestrune.view.characters", count,
                                               {{"count", L10nFormat::number(count, L10nFormat::currentLocale())}});
    switch (tone) {
        case ScratchpadTone::neutral: out.statusIcon = "info.circle"; break;
        case ScratchpadTone::success: out.statusIcon = "checkmark.circle"; break;
        case ScratchpadTone::error: out.statusIcon = "exclamationmark.triangle"; break;
    }
    // Only the error tone gets the error id; neutral and success share the status id.
    out.statusId = tone == ScratchpadTone::error ? "kestrune-scratchpad-error" : "kestrune-scratchpad-status";
    return out;
}

}  // namespace qevkit::history
