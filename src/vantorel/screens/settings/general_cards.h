#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "qevkit/runtime/buildprobe/build_freshness.h"
#include "vantorel/screens/settings/settings_context.h"

namespace vantorel {

class AppState;

// The sections of the general tab below its first cards, each a section
// overline over a record card, each drawn from the hub's state and redrawn
// when that state changes.
namespace GeneralCards {

// The window re-runs the environment check after an override changes.
QWidget* toolPaths(AppState& state);

struct LiveWatchParts {
    AppState& state;
    // Puts the latest handoff on the clipboard; false when there is none.
    std::function<bool()> copyLatest;
    // Shows a file selected in the file manager.
    std::function<void(const std::string& path)> reveal;
};
QWidget* liveWatch(LiveWatchParts parts);

// "Ensure self-track" leaves its note in the window's view state.
QWidget* selfTrack(AppState& state, SettingsViewStore& view);

QWidget* keyboardMap();

struct FooterParts {
    std::optional<std::string> version;
    std::optional<std::string> build;
    std::string installPath;
};
// The freshness row follows the reading the window keeps in its view state.
QWidget* versionFooter(FooterParts parts, SettingsViewStore& view);

}  // namespace GeneralCards

}  // namespace vantorel
