#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/radar/rows/radar_filter.h"
#include "qevkit/radar/store/radar_store.h"

namespace qevkit {

// The time windows of the When chip.
enum class RadarWindow { any, day, week, month, quarter };
inline constexpr RadarWindow kAllRadarWindows[] = {RadarWindow::any, RadarWindow::day, RadarWindow::week,
                                                   RadarWindow::month, RadarWindow::quarter};

enum class RadarChipKind { category, severity, project, source, when };

// One entry of a chip's menu: the all entry, a value to toggle or a window.
struct RadarChipEntry {
    std::string text;
    bool checked = false;
    bool all = false;
    std::string value;  // the raw key, severity or source word, or the window's index
    bool operator==(const RadarChipEntry&) const = default;
};

struct RadarChip {
    RadarChipKind kind = RadarChipKind::category;
    std::string title;
    std::string value;
    bool chosen = false;
    std::vector<RadarChipEntry> entries;
    bool operator==(const RadarChip&) const = default;
};

struct RadarPrimaryAction {
    enum class Kind { clearSearch, retry, readAgain };
    Kind kind = Kind::readAgain;
    std::string title;
    bool operator==(const RadarPrimaryAction&) const = default;
};

// What the bar under the search field shows, from the store's published
// values; menus count over the whole index, so they do not shrink as the
// filter narrows.
struct RadarFilterBarModel {
    std::vector<RadarChip> chips;  // category, severity, project, source, when
    bool showReset = false;
    std::optional<RadarPrimaryAction> primary;
    bool operator==(const RadarFilterBarModel&) const = default;

    struct Input {
        RadarFilter filter;
        std::optional<RadarSnapshot> snapshot;
        RadarScreenState state;
        bool ingesting = false;
        bool openError = false;
        RadarWindow window = RadarWindow::any;
    };
    static RadarFilterBarModel of(const Input& input);

    static std::string windowLabel(RadarWindow window);
    // The filter's lower bound for a window chosen at `now`.
    static std::optional<TimePoint> windowBound(RadarWindow window, TimePoint now);
    // The default filter: nothing chosen, the store's limit.
    static RadarFilter defaultFilter();
    // Choosing an entry: the all entry empties the chip's set, a value is
    // added when absent and removed when present; nothing else changes.
    static RadarFilter toggled(RadarFilter filter, RadarChipKind kind, const RadarChipEntry& entry);
};

}  // namespace qevkit
