#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/radar/rows/radar_filter.h"

namespace qevkit {

// The chart cards' contents, worked out from the facets under the current
// filter; the views only draw them.

// Keys by count, largest first; equal counts by key, ascending.
std::vector<std::string> radarRanked(const std::map<std::string, long long>& counts);

// One severity tile: the total, fourteen daily bars and the week line.
struct RadarTile {
    RadarSeverity severity = RadarSeverity::high;
    std::string word;  // upper case
    long long total = 0;
    std::string value;
    std::vector<int> days;
    std::vector<long long> dayCounts;
    std::vector<double> barHeights;  // points, 2 to 26
    std::string sentence;
    bool operator==(const RadarTile&) const = default;
};

inline constexpr double kRadarTileBarPeak = 26;
// "+3 this week", "−2 this week" (a real minus sign), "same as last week".
std::string radarDeltaLine(long long difference);
// High, medium, low and not measured; info and not rated have no tile.
std::vector<RadarTile> radarTiles(const RadarFacets& facets, TimePoint now);

// The pulse: 30 days stacked by severity, the undated apart.
struct RadarPulseSegment {
    RadarSeverity severity = RadarSeverity::high;
    long long count = 0;
    double height = 0;
    bool operator==(const RadarPulseSegment&) const = default;
};
struct RadarPulseColumn {
    int day = 0;
    long long total = 0;
    std::vector<RadarPulseSegment> segments;  // top to bottom; none: a baseline
    std::string help;
    bool operator==(const RadarPulseColumn&) const = default;
};
struct RadarPulse {
    std::vector<RadarPulseColumn> columns;
    long long peak = 1;
    long long undated = 0;
    double undatedHeight = 3;
    std::string undatedValue;
    std::string undatedHelp;
    std::vector<std::string> axis;  // the 1st, 8th, 15th, 22nd and 30th day's names
    int dashedDays = 0;
    long long dated = 0;
    std::string summary;
    bool operator==(const RadarPulse&) const = default;
};
RadarPulse radarPulse(const RadarFacets& facets, TimePoint now, double chartHeight);

// The heat grid: the busiest 8 categories against the busiest 6 projects.
struct RadarHeatCell {
    std::string category;
    std::string project;
    long long count = 0;
    std::optional<RadarSeverity> tint;  // none: the line colour
    double intensity = 0;               // opacity of the tint; 0 for an empty cell
    bool dashed = false;                // holds a not-measured record
    std::string label;
    std::string help;
    bool operator==(const RadarHeatCell&) const = default;
};
struct RadarHeatGrid {
    std::vector<std::string> categories;
    std::vector<std::string> categoryWords;
    std::vector<std::string> projects;
    std::vector<std::string> projectWords;
    std::vector<std::vector<RadarHeatCell>> rows;  // one per category, one cell per project
    long long peak = 1;
    std::optional<RadarHeatCell> hotSpot;
    std::optional<std::string> hotSpotLine;
    std::string basisLine;
    bool operator==(const RadarHeatGrid&) const = default;
};
RadarHeatGrid radarHeatGrid(const RadarFacets& facets);

// Severity by category: the busiest 9 categories, real counts on one scale.
struct RadarCategoryBar {
    std::string category;
    std::string word;
    std::optional<std::string> basisWord;
    long long total = 0;
    std::vector<std::pair<RadarSeverity, long long>> parts;  // high, medium, low, not measured; zeros left out
    long long rest = 0;                                      // info and not rated
    std::string totalText;
    std::string help;
    bool operator==(const RadarCategoryBar&) const = default;
};
struct RadarSeverityByCategory {
    std::vector<RadarCategoryBar> rows;
    long long peak = 1;
    bool operator==(const RadarSeverityByCategory&) const = default;
};
RadarSeverityByCategory radarSeverityByCategory(const RadarFacets& facets);
// A part's width in a bar of `width` points: real counts, at least 2 points.
double radarBarWidth(long long count, long long peak, double width);

}  // namespace qevkit
