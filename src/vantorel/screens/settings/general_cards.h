#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "qevkit/runtime/buildprobe/build_freshness.h"

namespace vantorel {

class AppState;

// The sections of the general tab below its first cards, each a section
// overline over a record card, each drawn from the hub's state and redrawn
// when that state changes.
namespace GeneralCards {

struct ToolPathsParts {
    AppState& state;
    // The environment check, run once after each change of an override.
    std::function<void()> checkEnvironment;
};
QWidget* toolPaths(ToolPathsParts parts);

struct LiveWatchParts {
    AppState& state;
    // Puts the latest handoff on the clipboard; false when there is none.
    std::function<bool()> copyLatest;
    // Shows a file selected in the file manager.
    std::function<void(const std::string& path)> reveal;
};
QWidget* liveWatch(LiveWatchParts parts);

QWidget* selfTrack(AppState& state);

QWidget* keyboardMap();

struct FooterParts {
    std::optional<std::string> version;
    std::optional<std::string> build;
    std::string installPath;
    // The reading taken when the settings content is shown; none: no row.
    std::function<std::optional<qevkit::BuildFreshnessReading>()> freshness;
};
QWidget* versionFooter(FooterParts parts);

}  // namespace GeneralCards

}  // namespace vantorel
