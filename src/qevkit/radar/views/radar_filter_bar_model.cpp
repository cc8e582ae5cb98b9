/*
 * Builds the filter bar's chips, reset flag and primary action from the current filter, the
 * snapshot's whole-index facets and the screen state. of makes five chips in a fixed order
 * (category, severity, project, source, when), each through makeChip, which sets the summary value
 * and can prepend an all entry. Chip entries carry raw values that toggled parses back to apply a
 * choice to a filter copy. defaultFilter is the baseline that of compares against to decide
 * whether to show reset.
 */
#include "qevkit/radar/views/radar_filter_bar_model.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/radar/views/radar_charts.h"
#include "qevkit/radar/views/radar_words.h"

namespace qevkit {

namespace {

std::string barText(std::string_view key, const L10nArgs& args = {}) { return L10n::shared().t(key, args); }

// A missing or zero value count gives the plain all text; otherwise the count is included.
std::string allWord(std::optional<std::size_t> values) {
    if (!values || *values < 1) return barText("qev.radar.filter.all");
    return barText("qev.radar.filter.allCount", {{"count", RadarWords::count(static_cast<long long>(*values))}});
}

// Returns nothing when no value is chosen, the word itself when one is chosen, and a count
// sentence when there are several.
std::optional<std::string> summary(const std::vector<std::string>& words) {
    if (words.empty()) return std::nullopt;
    if (words.size() == 1) return words.front();
    return barText("qev.radar.filter.chosen", {{"count", RadarWords::count(static_cast<long long>(words.size()))}});
}

std::string countSuffix(long long count) { return "  \xC2\xB7  " + RadarWords::count(count); }

template <class Map, class Key>
long long barCount(const Map& map, const Key& key) {
    const auto found = map.find(key);
    return found == map.end() ? 0 : found->second;
}

// chosen is true only when at least one word was picked; otherwise the chip's value falls back to
// the all text. When withAll is set, an all entry comes first, unchecked and with an empty value.
RadarChip makeChip(RadarChipKind kind, const char* titleKey, const std::vector<std::string>& chosenWords,
                   std::optional<std::size_t> values, std::vector<RadarChipEntry> entries, bool withAll) {
    RadarChip chip;
    chip.kind = kind;
    chip.title = barText(titleKey);
    const auto chosen = summary(chosenWords);
    chip.chosen = chosen.has_value();
    chip.value = chosen.value_or(allWord(values));
    if (withAll) chip.entries.push_back({barText("qev.radar.filter.all"), false, true, {}});
    for (auto& entry : entries) chip.entries.push_back(std::move(entry));
    return chip;
}

}  // namespace

std::string RadarFilterBarModel::windowLabel(RadarWindow window) {
    switch (window) {
        case RadarWindow::any: return barText("qev.radar.when.any");
        case RadarWindow::day: return barText("qev.radar.when.day");
        case RadarWindow::week: return barText("qev.radar.when.week");
        case RadarWindow::month: return barText("qev.radar.when.month");
        case RadarWindow::quarter: return barText("qev.radar.when.quarter");
    }
    return {};
}

// Subtracts a fixed number of seconds per window from now, with no calendar arithmetic; any has no
// lower bound.
std::optional<TimePoint> RadarFilterBarModel::windowBound(RadarWindow window, TimePoint now) {
    switch (window) {
        case RadarWindow::any: return std::nullopt;
        case RadarWindow::day: return now - std::chrono::seconds{86'400};
        case RadarWindow::week: return now - std::chrono::seconds{604'800};
        case RadarWindow::month: return now - std::chrono::seconds{2'592'000};
        case RadarWindow::quarter: return now - std::chrono::seconds{7'776'000};
    }
    return std::nullopt;
}

RadarFilter RadarFilterBarModel::defaultFilter() {
    RadarFilter filter;
    filter.limit = RadarStore::defaultLimit;
    return filter;
}

RadarFilterBarModel RadarFilterBarModel::of(const Input& input) {
    // Without a snapshot the facets are empty, so category and project menus have no entries and
    // every count reads zero.
    const RadarFacets universe = input.snapshot ? input.snapshot->universe : RadarFacets{};
    const RadarFilter& filter = input.filter;
    RadarFilterBarModel bar;

    std::vector<std::string> words;
    std::vector<RadarChipEntry> entries;
    for (const auto& key : filter.categories) words.push_back(RadarWords::category(key));
    for (const auto& key : radarRanked(universe.byCategory))
        entries.push_back({RadarWords::category(key) + countSuffix(barCount(universe.byCategory, key)),
                           filter.categories.contains(key), false, key});
    bar.chips.push_back(makeChip(RadarChipKind::category, "qev.radar.filter.category", words,
                                 universe.byCategory.size(), std::move(entries), true));

    words.clear();
    entries.clear();
    // Fixed severity order for the menu, not-measured first. All six severities get an entry even
    // when their count is zero.
    static constexpr RadarSeverity kBarSeverities[] = {RadarSeverity::unmeasured, RadarSeverity::high,
                                                       RadarSeverity::medium,     RadarSeverity::low,
                                                       RadarSeverity::info,       RadarSeverity::notRated};
    for (RadarSeverity severity : kBarSeverities) {
        if (filter.severities.contains(severity)) words.push_back(RadarWords::severity(severity));
        entries.push_back({RadarWords::severity(severity) + countSuffix(barCount(universe.bySeverity, severity)),
                           filter.severities.contains(severity), false, std::string(RadarWords::raw(severity))});
    }
    bar.chips.push_back(
        makeChip(RadarChipKind::severity, "qev.radar.filter.severity", words, std::nullopt, std::move(entries), true));

    words.clear();
    entries.clear();
    for (const auto& key : filter.projects) words.push_back(RadarWords::project(key));
    for (const auto& key : radarRanked(universe.byProject))
        entries.push_back({RadarWords::project(key) + countSuffix(barCount(universe.byProject, key)),
                           filter.projects.contains(key), false, key});
    bar.chips.push_back(makeChip(RadarChipKind::project, "qev.radar.filter.project", words, universe.byProject.size(),
                                 std::move(entries), true));

    words.clear();
    entries.clear();
    for (RadarSource source : kAllRadarSources) {
        const bool chosen = filter.sources.contains(source);
        if (chosen) words.push_back(RadarWords::source(source));
        // A source is listed when the index has it or when the filter has chosen it, so a chosen
        // source with no records can still be unchecked.
        if (!chosen && !universe.bySource.contains(source)) continue;
        entries.push_back({RadarWords::source(source) + countSuffix(barCount(universe.bySource, source)), chosen, false,
                           std::string(RadarWords::raw(source))});
    }
    bar.chips.push_back(
        makeChip(RadarChipKind::source, "qev.radar.filter.source", words, std::nullopt, std::move(entries), true));

    words.clear();
    entries.clear();
    // The When chip shows a word only for a window other than any. Its entries carry the enum's
    // integer as their value and have no all entry.
    if (input.window != RadarWindow::any) words.push_back(windowLabel(input.window));
    for (RadarWindow window : kAllRadarWindows)
        entries.push_back(
            {windowLabel(window), window == input.window, false, std::to_string(static_cast<int>(window))});
    bar.chips.push_back(
        makeChip(RadarChipKind::when, "qev.radar.filter.when", words, std::nullopt, std::move(entries), false));

    // searchOnly is true when the query is the only difference from the default filter and there
    // are no results. In that case reset is hidden and clear-search is offered as the primary
    // action instead.
    RadarFilter withoutQuery = filter;
    withoutQuery.query.clear();
    const bool noResults = input.state.kind == RadarScreenState::Kind::noResults;
    const bool searchOnly = withoutQuery == defaultFilter() && noResults;
    bar.showReset = filter != defaultFilter() && !searchOnly;

    const auto notMeasured = input.snapshot ? input.snapshot->coverage.notMeasuredRoots().size() : 0;
    // The order gives the precedence: clear-search when the query found nothing, then no action
    // while ingesting or after an open error, then retry with the number of not-measured roots,
    // then read-again on an empty screen; otherwise there is no action.
    if (noResults && !filter.query.empty())
        bar.primary =
            RadarPrimaryAction{RadarPrimaryAction::Kind::clearSearch, barText("qev.radar.action.clearSearch")};
    else if (input.ingesting || input.openError)
        bar.primary = std::nullopt;
    else if (notMeasured > 0)
        bar.primary = RadarPrimaryAction{
            RadarPrimaryAction::Kind::retry,
            barText("qev.radar.action.retry", {{"count", RadarWords::count(static_cast<long long>(notMeasured))}})};
    else if (input.state.kind == RadarScreenState::Kind::empty)
        bar.primary = RadarPrimaryAction{RadarPrimaryAction::Kind::readAgain, barText("qev.radar.action.readAgain")};
    return bar;
}

// flip removes the value when erase finds it and inserts it otherwise, so choosing an entry twice
// restores the set.
RadarFilter RadarFilterBarModel::toggled(RadarFilter filter, RadarChipKind kind, const RadarChipEntry& entry) {
    auto flip = [&](auto& set, const auto& value) {
        if (!set.erase(value)) set.insert(value);
    };
    switch (kind) {
        case RadarChipKind::category:
            if (entry.all)
                filter.categories.clear();
            else
                flip(filter.categories, entry.value);
            break;
        case RadarChipKind::project:
            if (entry.all)
                filter.projects.clear();
            else
                flip(filter.projects, entry.value);
            break;
        case RadarChipKind::severity:
            if (entry.all)
                filter.severities.clear();
            else if (auto severity = RadarWords::severity(std::string_view(entry.value)))
                flip(filter.severities, *severity);
            break;
        case RadarChipKind::source:
            if (entry.all)
                filter.sources.clear();
            else if (auto source = RadarWords::source(std::string_view(entry.value)))
                flip(filter.sources, *source);
            break;
        // The When chip's entries never change the filter here.
        case RadarChipKind::when: break;
    }
    return filter;
}

}  // namespace qevkit
