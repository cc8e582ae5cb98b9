/*
 * Supplies the live-watch card's fixed picker options and switch rows, snaps the interval slider,
 * and builds the history rows. isOn and with read and write a handoff switch through one mapping
 * from switch to bool field. A new switch therefore needs a case in that mapping as well as a row
 * in the table.
 */
#include "qevkit/settings/general/live_watch_section.h"

#include <algorithm>
#include <cmath>

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::LiveWatchSection {

const std::vector<Option>& pollOptions() {
    static const std::vector<Option> options{{"3s", 3}, {"5s", 5}, {"10s", 10}, {"30s", 30}};
    return options;
}

const std::vector<Option>& activeWindowOptions() {
    static const std::vector<Option> options{{"10 min", 10}, {"20 min", 20}, {"60 min", 60}};
    return options;
}

std::optional<std::size_t> optionIndex(const std::vector<Option>& options, double value) {
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].value == value) return i;
    return std::nullopt;
}

const std::vector<SwitchRow>& switchRows() {
    static const std::vector<SwitchRow> rows{
        {HandoffSwitch::autoMode, "vl.settings.autoMode", "settings-handoff-auto"},
        {HandoffSwitch::writeOnQuit, "vl.settings.writeOnQuit", "settings-handoff-on-quit"},
        {HandoffSwitch::writeOnActiveChange, "vl.settings.writeWhenActiveSessionSet", "settings-handoff-on-active"},
        {HandoffSwitch::includeKestruneSnippet, "vl.settings.includeLastLocalHandoffSnippet",
         "settings-handoff-snippet"},
        {HandoffSwitch::writeOnCollisionChange, "vl.settings.writeWhenCollisionsChange",
         "settings-handoff-on-collisions"},
        {HandoffSwitch::perProject, "vl.settings.perProjectBatons", "settings-handoff-per-project"},
        {HandoffSwitch::crashRecoveryBanner, "vl.settings.crashRecoveryBanner", "settings-handoff-crash-banner"},
    };
    return rows;
}

namespace {
// Returns a reference to the config field behind the switch. crashRecoveryBanner breaks to the
// final return, which is also where any value outside the cases ends up.
bool& handoffField(AutoHandoffConfig& config, HandoffSwitch which) {
    switch (which) {
        case HandoffSwitch::autoMode: return config.autoEnabled;
        case HandoffSwitch::writeOnQuit: return config.writeOnQuit;
        case HandoffSwitch::writeOnActiveChange: return config.writeOnActiveChange;
        case HandoffSwitch::includeKestruneSnippet: return config.includeKestruneSnippet;
        case HandoffSwitch::writeOnCollisionChange: return config.writeOnCollisionChange;
        case HandoffSwitch::perProject: return config.writePerProject;
        case HandoffSwitch::crashRecoveryBanner: break;
    }
    return config.showCrashRecoveryBanner;
}
}  // namespace

bool isOn(const AutoHandoffConfig& config, HandoffSwitch which) {
    // handoffField needs a mutable config, so a local copy is read instead of the const argument.
    AutoHandoffConfig copy = config;
    return handoffField(copy, which);
}

// The config arrives by value, so the caller's settings are untouched and the changed copy is
// returned.
AutoHandoffConfig with(AutoHandoffConfig config, HandoffSwitch which, bool on) {
    handoffField(config, which) = on;
    return config;
}

double snappedInterval(double seconds) {
    // NaN and infinities go to the floor of 15.
    if (!std::isfinite(seconds)) return minIntervalFloor;
    // Rounds to the nearest step: 37 gives 2.47, so 2 steps and 30 seconds. 22.5 gives 1.5, which
    // rounds away from zero to 2, also 30. 7 gives 0 and is clamped up to 15, and 400 gives 405,
    // clamped down to 300.
    const double steps = std::round(seconds / minIntervalStep);
    return std::clamp(steps * minIntervalStep, minIntervalFloor, minIntervalCeiling);
}

std::string minIntervalLabel(double seconds) {
    // Truncates toward zero, so 59.9 shows 59; a non-finite value shows 0.
    const double whole = std::isfinite(seconds) ? std::trunc(seconds) : 0;
    return L10n::shared().t("vl.settings.minInterval", {{"seconds", std::to_string(static_cast<long long>(whole))}});
}

std::vector<HistoryRow> historyRows(const std::vector<HandoffHistoryItem>& items, TimePoint now) {
    std::vector<HistoryRow> rows;
    for (const HandoffHistoryItem& item : items) {
        // Stops after eight rows; a shorter list gives fewer rows.
        if (rows.size() == historyRowLimit) break;
        // The age is measured against the `now` passed in, not the clock.
        rows.push_back({item.title(), Theme::relative(item.modified, now), item.path});
    }
    return rows;
}

}  // namespace qevkit::LiveWatchSection
