/*
 * Maps each editor to its fixed display name, its launcher command and the desktop entry ids that
 * identify it. Every function tests only for the cursor value, so any other value gets the second
 * editor's answers.
 */
#include "qevkit/findings/opening/finding_editor.h"

namespace qevkit {

namespace {

constexpr std::array<std::string_view, 1> kCursorIds = {"cursor.desktop"};
constexpr std::array<std::string_view, 3> kCodeIds = {"code.desktop", "code_code.desktop",
                                                      "com.visualstudio.code.desktop"};

}  // namespace

std::string_view displayName(FindingEditor editor) {
    return editor == FindingEditor::cursor ? "Cursor" : "Visual Studio Code";
}

std::string_view launcherName(FindingEditor editor) { return editor == FindingEditor::cursor ? "cursor" : "code"; }

std::span<const std::string_view> desktopIds(FindingEditor editor) {
    if (editor == FindingEditor::cursor) return kCursorIds;
    return kCodeIds;
}

}  // namespace qevkit
