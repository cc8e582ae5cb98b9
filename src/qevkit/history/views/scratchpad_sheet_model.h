#pragma once
#include <optional>
#include <string>

namespace qevkit::history {

enum class ScratchpadTone { neutral, success, error };

// What the scratchpad sheet shows and enables for the hub's values: below
// the privacy card either the loading state, or the status (when it has
// more than white space), the empty state (blank text) and the editor.
struct ScratchpadSheetModel {
    bool showsLoading = false;
    bool showsStatus = false;
    bool showsEmptyState = false;
    bool showsEditor = false;
    bool showsPlaceholder = false;
    bool editorEnabled = false;
    bool autoCopyEnabled = false;  // the toggle can be switched
    bool actionsEnabled = false;   // Clear, Copy now, Save
    bool saving = false;           // Save reads "Saving…" with a spinner
    std::string characterCount;    // every character of the text as typed
    std::string statusIcon;
    std::string statusId;  // "kestrune-scratchpad-status" or "-error"

    static ScratchpadSheetModel of(const std::string& text, bool isLoading, bool isSaving,
                                   const std::optional<std::string>& status, ScratchpadTone tone);
};

}  // namespace qevkit::history
