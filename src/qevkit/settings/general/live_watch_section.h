#pragma once
#include <string>
#include <vector>

#include "qevkit/continuity/autohandoff/auto_handoff_config.h"
#include "qevkit/continuity/handoff/handoff_history_item.h"
#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// The live-watch card of the general tab: the cadence pickers' options,
// the handoff switches over the stored settings, the interval slider and
// the history rows.
namespace LiveWatchSection {

struct Option {
    std::string text;
    double value = 0;
};

// "3s" = 3 ... "30s" = 30.
const std::vector<Option>& pollOptions();
// "10 min" = 10, "20 min" = 20, "60 min" = 60.
const std::vector<Option>& activeWindowOptions();
// The option holding `value`; none for a stored value no option has (the
// picker then shows no choice and the value stays in force).
std::optional<std::size_t> optionIndex(const std::vector<Option>& options, double value);

// The switches in the order the card shows them, each naming its field.
enum class HandoffSwitch {
    autoMode,
    writeOnQuit,
    writeOnActiveChange,
    includeKestruneSnippet,
    writeOnCollisionChange,
    perProject,
    crashRecoveryBanner
};
struct SwitchRow {
    HandoffSwitch which;
    const char* key;       // title's text key
    const char* objectId;  // "settings-handoff-..."
};
const std::vector<SwitchRow>& switchRows();
bool isOn(const AutoHandoffConfig& config, HandoffSwitch which);
// The settings with one switch changed; every other member kept.
AutoHandoffConfig with(AutoHandoffConfig config, HandoffSwitch which, bool on);

inline constexpr double minIntervalFloor = 15;
inline constexpr double minIntervalCeiling = 300;
inline constexpr double minIntervalStep = 15;
// A slider position snapped to a multiple of 15 within 15 to 300.
double snappedInterval(double seconds);
// "Min interval 60s": whole seconds, the fraction dropped.
std::string minIntervalLabel(double seconds);

struct HistoryRow {
    std::string title;
    std::string age;
    std::string path;
    bool operator==(const HistoryRow&) const = default;
};
inline constexpr std::size_t historyRowLimit = 8;
// The first eight items, in list order.
std::vector<HistoryRow> historyRows(const std::vector<HandoffHistoryItem>& items, TimePoint now);

}  // namespace LiveWatchSection

}  // namespace qevkit
