#pragma once
#include <span>
#include <string>
#include <string_view>

namespace qevkit {

// Kinds of file that are never opened from a finding: shell and other
// scripts, terminal command files, automation files, applications, bundles,
// packages and installers, desktop launchers, alias files and internet
// locations.
namespace FileTypeRisk {

// By extension alone (without the dot, any case). A missing extension is
// not refused here.
bool refusedByType(std::string_view pathExtension);

// The extension of the file name at the end of `path` ("" when none).
std::string pathExtension(std::string_view path);

// How the file would be opened. The desktop's default opener (xdg-open)
// runs some files; an editor's launcher opens the file as text.
enum class Opener { editorLauncher, desktopDefault };

enum class Verdict {
    allowed,
    refusedType,        // a refused kind, whatever opens it
    refusedExecutable,  // a regular file with an execute bit, not handed to the desktop's opener
};

// The gate for one file: its kind always, and for the desktop's opener
// also its execute bits (links followed, as the opener would).
Verdict check(const std::string& path, Opener opener);

// The fixed tables, for the record.
std::span<const std::string_view> refusedExtensions();
std::span<const std::string_view> refusedTypeIdentifiers();

}  // namespace FileTypeRisk

}  // namespace qevkit
