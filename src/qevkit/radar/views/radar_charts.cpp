/*
 * Turns the radar's facet counts into chart models that are ready to draw: severity tiles over
 * fourteen days, a thirty-day pulse, a category-by-project heat grid and per-category severity
 * bars. Each builder reads the RadarFacets maps through dayCount and lookupOr, so a missing day,
 * severity or key counts as zero instead of failing. Every ranking goes through radarRanked, and
 * the busiest keys are then cut to each chart's cap. Heights and widths are scaled against a peak
 * that is never below 1, and all text comes from the shared L10n table and RadarWords.
 */
#include "qevkit/radar/views/radar_charts.h"

#include <algorithm>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/radar/views/radar_chrome.h"
#include "qevkit/radar/views/radar_days.h"
#include "qevkit/radar/views/radar_words.h"

namespace qevkit {

namespace {

// Day spans for the tiles and the pulse, and the caps on heat-grid categories, heat-grid projects
// and category bars.
constexpr int kRadarTileDays = 14;
constexpr int kRadarPulseDays = 30;
constexpr std::size_t kRadarHeatCategories = 8;
constexpr std::size_t kRadarHeatProjects = 6;
constexpr std::size_t kRadarBarRows = 9;

std::string chartText(std::string_view key, const L10nArgs& args = {}) { return L10n::shared().t(key, args); }

// Returns the count for one severity on one day, or zero when the day or the severity has no
// entry, so a day with no records still yields a bar.
long long dayCount(const RadarFacets& facets, int day, RadarSeverity severity) {
    const auto found = facets.byDay.find(day);
    if (found == facets.byDay.end()) return 0;
    const auto entry = found->second.find(severity);
    return entry == found->second.end() ? 0 : entry->second;
}

// Returns the map's value for the key, or the given fallback when the key is absent; the result
// has the map's mapped type.
template <class Map, class Key>
auto lookupOr(const Map& map, const Key& key, typename Map::mapped_type fallback) {
    const auto found = map.find(key);
    return found == map.end() ? fallback : found->second;
}

// Returns the localised name for a packed day number, or an empty string when RadarDays::date
// rejects the number.
std::string dayName(int day) {
    const auto when = RadarDays::date(day);
    return when ? RadarWords::day(*when) : std::string();
}

}  // namespace

// Copies the map into pairs and sorts them by count, descending, with ties broken by key,
// ascending, so {a:3, b:5, c:3} ranks b, a, c. Keys are moved out of the local copy, so the input
// is untouched.
std::vector<std::string> radarRanked(const std::map<std::string, long long>& counts) {
    std::vector<std::pair<std::string, long long>> entries(counts.begin(), counts.end());
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::vector<std::string> keys;
    for (auto& entry : entries) keys.push_back(std::move(entry.first));
    return keys;
}

// Zero gives the same-as-last-week sentence. Otherwise the sign string is chosen by direction and
// joined to the absolute value, so -2 becomes the negative sign string followed by the count of 2.
std::string radarDeltaLine(long long difference) {
    if (difference == 0) return chartText("qev.radar.tile.sameAsLastWeek");
    const std::string sign = difference > 0 ? "+" : "\xE2\x88\x92";
    return chartText("qev.radar.tile.thisWeek",
                     {{"delta", sign + RadarWords::count(difference > 0 ? difference : -difference)}});
}

// Builds one tile per severity in RadarPalette::stacked, in that order, and every tile shares the
// same fourteen day numbers. The week line compares the newest seven daily counts with the oldest
// seven; with fourteen days these are indices 7 to 13 against 0 to 6. The total comes from
// bySeverity, so it need not equal the sum of the daily counts.
std::vector<RadarTile> radarTiles(const RadarFacets& facets, TimePoint now) {
    const std::vector<int> days = RadarDays::last(kRadarTileDays, now);
    std::vector<RadarTile> tiles;
    for (RadarSeverity severity : RadarPalette::stacked) {
        RadarTile tile;
        tile.severity = severity;
        tile.word = RadarWords::upper(RadarWords::severity(severity));
        tile.days = days;
        for (int day : days) tile.dayCounts.push_back(dayCount(facets, day, severity));
        const std::size_t n = tile.dayCounts.size();
        const std::size_t week = std::min<std::size_t>(7, n);
        long long thisWeek = 0;
        long long lastWeek = 0;
        for (std::size_t i = n - week; i < n; ++i) thisWeek += tile.dayCounts[i];
        for (std::size_t i = 0; i < week; ++i) lastWeek += tile.dayCounts[i];
        // The peak starts at 1, so an all-zero tile divides by 1. Bars reach kRadarTileBarPeak at
        // the peak and are floored at 2, so counts 0, 3 and 6 (peak 6) give heights 2, 13 and 26.
        long long peak = 1;
        for (long long count : tile.dayCounts) peak = std::max(peak, count);
        for (long long count : tile.dayCounts)
            tile.barHeights.push_back(
                std::max(2.0, static_cast<double>(count) * kRadarTileBarPeak / static_cast<double>(peak)));
        tile.total = lookupOr(facets.bySeverity, severity, 0LL);
        tile.value = RadarWords::count(tile.total);
        // The not-measured tile gets a fixed note instead of a week-on-week change.
        tile.sentence = severity == RadarSeverity::unmeasured ? chartText("qev.radar.tile.unmeasuredNote")
                                                              : radarDeltaLine(thisWeek - lastWeek);
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

// Each daily total sums all four stacked severities, so not-measured records add to a day's
// height. dated accumulates the thirty totals, and dashedDays counts the days that hold any
// not-measured record.
RadarPulse radarPulse(const RadarFacets& facets, TimePoint now, double chartHeight) {
    RadarPulse pulse;
    const std::vector<int> days = RadarDays::last(kRadarPulseDays, now);
    std::vector<long long> totals;
    for (int day : days) {
        long long total = 0;
        for (RadarSeverity severity : RadarPalette::stacked) total += dayCount(facets, day, severity);
        totals.push_back(total);
        pulse.dated += total;
        if (dayCount(facets, day, RadarSeverity::unmeasured) > 0) ++pulse.dashedDays;
    }
    pulse.undated = facets.undated;
    // The peak is the largest of 1, the undated count and the busiest day, so the undated bar and
    // every column share one scale. With a busiest day of 12, 20 undated and chartHeight 100, the
    // peak is 20 and the scale 5, so a segment of 3 is 15 high and the undated bar is 100.
    pulse.peak = std::max<long long>({1, facets.undated, totals.empty() ? 0 : *std::ranges::max_element(totals)});
    const double scale = chartHeight / static_cast<double>(pulse.peak);
    for (std::size_t i = 0; i < days.size(); ++i) {
        RadarPulseColumn column;
        column.day = days[i];
        column.total = totals[i];
        // Only nonzero severities become segments, listed top to bottom and each at least 2 high;
        // a day with no records keeps an empty list.
        for (RadarSeverity severity : RadarPalette::pulseTopToBottom) {
            const long long count = dayCount(facets, days[i], severity);
            if (count > 0)
                column.segments.push_back({severity, count, std::max(2.0, static_cast<double>(count) * scale)});
        }
        column.help =
            chartText("qev.radar.pulse.dayHelp", {{"day", dayName(days[i])}, {"count", RadarWords::count(totals[i])}});
        pulse.columns.push_back(std::move(column));
    }
    // The undated bar is floored at 3, so it has height 3 even when no record is undated.
    pulse.undatedHeight = std::max(3.0, chartHeight * static_cast<double>(pulse.undated) / pulse.peak);
    pulse.undatedValue = RadarWords::count(pulse.undated);
    pulse.undatedHelp = chartText("qev.radar.pulse.undatedHelp", {{"count", pulse.undatedValue}});
    // Axis labels sit at day positions 0, 7, 14, 21 and 29; a position past the end of the day
    // list gets an empty label.
    for (std::size_t position : {0u, 7u, 14u, 21u, 29u})
        pulse.axis.push_back(position < days.size() ? dayName(days[position]) : std::string());
    // When any record is dated, the summary reports the dashed days and adds the undated count as
    // a second sentence if there is one; when none is dated, it speaks only of the undated.
    if (pulse.dated > 0) {
        pulse.summary = chartText("qev.radar.pulse.dashed", {{"days", RadarWords::count(pulse.dashedDays)}});
        if (pulse.undated > 0)
            pulse.summary += " " + chartText("qev.radar.pulse.undatedApart", {{"count", pulse.undatedValue}});
    } else {
        pulse.summary = chartText("qev.radar.pulse.noneDated", {{"undated", pulse.undatedValue}});
    }
    return pulse;
}

// Categories and projects are ranked over the whole facet set and cut to 8 and 6. The grid peak is
// then taken over just those cells, starting from its default of 1, so intensities are relative to
// the visible grid.
RadarHeatGrid radarHeatGrid(const RadarFacets& facets) {
    RadarHeatGrid grid;
    grid.categories = radarRanked(facets.byCategory);
    if (grid.categories.size() > kRadarHeatCategories) grid.categories.resize(kRadarHeatCategories);
    grid.projects = radarRanked(facets.byProject);
    if (grid.projects.size() > kRadarHeatProjects) grid.projects.resize(kRadarHeatProjects);
    // Returns the cell count from the nested cells map, or zero when the category row or the
    // project is absent.
    auto cellCount = [&](const std::string& category, const std::string& project) {
        const auto row = facets.cells.find(category);
        return row == facets.cells.end() ? 0LL : lookupOr(row->second, project, 0LL);
    };
    for (const auto& category : grid.categories)
        for (const auto& project : grid.projects) grid.peak = std::max(grid.peak, cellCount(category, project));
    for (const auto& category : grid.categories) grid.categoryWords.push_back(RadarWords::category(category));
    for (const auto& project : grid.projects) grid.projectWords.push_back(RadarWords::project(project));

    for (const auto& category : grid.categories) {
        std::vector<RadarHeatCell> row;
        for (const auto& project : grid.projects) {
            RadarHeatCell cell;
            cell.category = category;
            cell.project = project;
            cell.count = cellCount(category, project);
            // The tint prefers the cell's worst measured severity and falls back to its worst
            // overall. The help text always names the overall worst, or a placeholder string when
            // there is none.
            std::optional<RadarSeverity> worst;
            if (auto found = facets.worst.find(category); found != facets.worst.end())
                if (auto entry = found->second.find(project); entry != found->second.end()) worst = entry->second;
            if (auto found = facets.worstMeasured.find(category); found != facets.worstMeasured.end())
                if (auto entry = found->second.find(project); entry != found->second.end()) cell.tint = entry->second;
            if (!cell.tint) cell.tint = worst;
            // A non-empty cell gets opacity 0.18 plus 0.62 times count over peak, which reaches
            // 0.80 at the peak; an empty cell keeps 0.
            if (cell.count > 0)
                cell.intensity = 0.18 + 0.62 * static_cast<double>(cell.count) / static_cast<double>(grid.peak);
            if (auto found = facets.unmeasuredCells.find(category); found != facets.unmeasuredCells.end())
                cell.dashed = found->second.contains(project);
            cell.label = RadarWords::count(cell.count);
            cell.help = chartText("qev.radar.heat.cellHelp",
                                  {{"category", RadarWords::category(category)},
                                   {"project", RadarWords::project(project)},
                                   {"count", cell.label},
                                   {"worst", worst ? RadarWords::severity(*worst) : std::string("\xE2\x80\x94")}});
            // The hot spot is the largest cell outside the uncategorised row. Because the
            // comparison is strict, ties keep the first such cell in rank order, category first
            // and then project.
            if (category != RadarCategoryRule::uncategorised && cell.count > 0 &&
                (!grid.hotSpot || cell.count > grid.hotSpot->count))
                grid.hotSpot = cell;
            row.push_back(std::move(cell));
        }
        grid.rows.push_back(std::move(row));
    }
    if (grid.hotSpot)
        grid.hotSpotLine =
            chartText("qev.radar.heat.hotSpot", {{"category", RadarWords::category(grid.hotSpot->category)},
                                                 {"project", RadarWords::project(grid.hotSpot->project)},
                                                 {"count", grid.hotSpot->label}});
    // The basis counts come from the whole facet set, not just the visible cells.
    grid.basisLine =
        chartText("qev.radar.heat.basis",
                  {{"recorded", RadarWords::count(lookupOr(facets.byBasis, RadarCategoryBasis::recorded, 0LL))},
                   {"derived", RadarWords::count(lookupOr(facets.byBasis, RadarCategoryBasis::derived, 0LL))},
                   {"none", RadarWords::count(lookupOr(facets.byBasis, RadarCategoryBasis::none, 0LL))}});
    return grid;
}

// Keeps the top 9 categories. The peak is the largest kept total, starting from 1; at cannot throw
// here because every ranked key came from byCategory.
RadarSeverityByCategory radarSeverityByCategory(const RadarFacets& facets) {
    RadarSeverityByCategory card;
    auto categories = radarRanked(facets.byCategory);
    if (categories.size() > kRadarBarRows) categories.resize(kRadarBarRows);
    for (const auto& category : categories) card.peak = std::max(card.peak, facets.byCategory.at(category));
    for (const auto& category : categories) {
        RadarCategoryBar bar;
        bar.category = category;
        bar.word = RadarWords::category(category);
        bar.total = lookupOr(facets.byCategory, category, 0LL);
        // Copies the category's per-severity map, or an empty one. Counts are filled for all four
        // stacked severities so the help text can read any of them, while parts keeps only the
        // nonzero ones, in stacked order.
        const auto severities = lookupOr(facets.severityByCategory, category, std::map<RadarSeverity, long long>{});
        std::map<RadarSeverity, long long> counts;
        long long stacked = 0;
        for (RadarSeverity severity : RadarPalette::stacked) {
            counts[severity] = lookupOr(severities, severity, 0LL);
            stacked += counts[severity];
            if (counts[severity] > 0) bar.parts.emplace_back(severity, counts[severity]);
        }
        // rest is what the four stacked severities leave of the total; the help text shows it
        // clamped at 0.
        bar.rest = bar.total - stacked;
        if (auto bases = facets.basisByCategory.find(category);
            bases != facets.basisByCategory.end() && !bases->second.empty()) {
            // The most frequent basis names the bar; on a tie, max_element keeps the first one in
            // the container's order.
            const auto most = std::ranges::max_element(
                bases->second, [](const auto& a, const auto& b) { return a.second < b.second; });
            bar.basisWord = RadarWords::basis(most->first);
        }
        bar.totalText = RadarWords::count(bar.total);
        bar.help =
            chartText("qev.radar.bars.help", {{"category", bar.word},
                                              {"high", RadarWords::count(counts[RadarSeverity::high])},
                                              {"medium", RadarWords::count(counts[RadarSeverity::medium])},
                                              {"low", RadarWords::count(counts[RadarSeverity::low])},
                                              {"unmeasured", RadarWords::count(counts[RadarSeverity::unmeasured])},
                                              {"other", RadarWords::count(std::max(0LL, bar.rest))}});
        card.rows.push_back(std::move(bar));
    }
    return card;
}

// Scales the count against the peak, treating a peak below 1 as 1 and flooring the width at 2. A
// count of 5 with peak 20 and width 200 gives 50, and a count of 0 gives 2.
double radarBarWidth(long long count, long long peak, double width) {
    return std::max(2.0, static_cast<double>(count) * width / static_cast<double>(std::max(1LL, peak)));
}

}  // namespace qevkit
