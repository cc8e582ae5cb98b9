#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The code editors a finding's file can be opened in. Xcode, the third
// editor of the review pipeline's other home, does not exist on Linux and
// is not offered.
enum class FindingEditor { cursor, vscode };

inline constexpr EnumName<FindingEditor> kFindingEditorNames[] = {
    {FindingEditor::cursor, "cursor"},
    {FindingEditor::vscode, "vscode"},
};
constexpr std::span<const EnumName<FindingEditor>> enumNames(FindingEditor) { return kFindingEditorNames; }
static_assert(isNameTable(kFindingEditorNames));

inline constexpr std::array<FindingEditor, 2> allFindingEditors = valuesOf(kFindingEditorNames);

// The fixed display name ("Cursor", "Visual Studio Code"); not localised.
std::string_view displayName(FindingEditor editor);

// The command-line launcher looked up on PATH ("cursor", "code").
std::string_view launcherName(FindingEditor editor);

// The desktop entries the editor installs under (its package, snap and
// Flatpak forms): how the desktop's default application for a file is
// recognised as this editor.
std::span<const std::string_view> desktopIds(FindingEditor editor);

// Both launchers open a file at a line with "--goto <path>:<line>".
inline constexpr std::string_view kGotoOption = "--goto";

}  // namespace qevkit
