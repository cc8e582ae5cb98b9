#include <gtest/gtest.h>

#include "qevkit/radar/views/radar_charts.h"
#include "qevkit/radar/views/radar_filter_bar_model.h"
#include "qevkit/radar/views/radar_panels.h"
#include "qevkit/radar/views/radar_screen_model.h"
#include "qevkit/radar/views/radar_words.h"
#include "support/radar/radar_test_rows.h"

namespace {

using namespace std::chrono;
using qevkit::RadarFacets;
using qevkit::RadarSeverity;

const qevkit::TimePoint kModelsNow = sys_days{2026y / March / 20} + 15h;

int modelsDay(int daysAgo) { return qevkit::radarDayNumber(kModelsNow - days{daysAgo}); }

// A small index's facets: two projects, three categories, every severity.
RadarFacets modelsFacets() {
    RadarFacets f;
    f.total = 14;
    f.bySeverity = {{RadarSeverity::high, 3},
                    {RadarSeverity::medium, 2},
                    {RadarSeverity::unmeasured, 1},
                    {RadarSeverity::info, 2},
                    {RadarSeverity::notRated, 6}};
    f.byDay[modelsDay(0)] = {{RadarSeverity::high, 2}, {RadarSeverity::unmeasured, 1}};
    f.byDay[modelsDay(1)] = {{RadarSeverity::high, 1}, {RadarSeverity::info, 2}};
    f.byDay[modelsDay(8)] = {{RadarSeverity::medium, 2}};
    f.undated = 4;
    f.byCategory = {{"code", 6}, {"message", 6}, {"uncategorised", 2}};
    f.byProject = {{"alpha", 9}, {"", 5}};
    f.cells = {
        {"code", {{"alpha", 5}, {"", 1}}}, {"message", {{"", 4}, {"alpha", 2}}}, {"uncategorised", {{"alpha", 2}}}};
    f.worst = {{"code", {{"alpha", RadarSeverity::unmeasured}, {"", RadarSeverity::medium}}},
               {"message", {{"", RadarSeverity::notRated}}}};
    f.worstMeasured = {{"code", {{"alpha", RadarSeverity::high}, {"", RadarSeverity::medium}}},
                       {"message", {{"", RadarSeverity::notRated}}}};
    f.unmeasuredCells = {{"code", {"alpha"}}};
    f.severityByCategory = {
        {"code", {{RadarSeverity::high, 3}, {RadarSeverity::unmeasured, 1}, {RadarSeverity::info, 2}}},
        {"message", {{RadarSeverity::notRated, 6}}}};
    f.byBasis = {{qevkit::RadarCategoryBasis::derived, 6}, {qevkit::RadarCategoryBasis::recorded, 6}};
    f.basisByCategory = {{"code", {{qevkit::RadarCategoryBasis::derived, 6}}}};
    return f;
}

TEST(RadarModelsTest, TilesAndBars) {
    const auto tiles = qevkit::radarTiles(modelsFacets(), kModelsNow);
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[0].word, "HIGH");
    EXPECT_EQ(tiles[3].word, "NOT MEASURED");
    EXPECT_EQ(tiles[0].value, "3");
    ASSERT_EQ(tiles[0].barHeights.size(), 14u);
    EXPECT_DOUBLE_EQ(tiles[0].barHeights[13], 26);
    EXPECT_DOUBLE_EQ(tiles[0].barHeights[12], 13);
    EXPECT_DOUBLE_EQ(tiles[0].barHeights[0], 2);
    EXPECT_EQ(tiles[0].sentence, "+3 this week");
    EXPECT_EQ(tiles[1].sentence,
              "\xE2\x88\x92"
              "2 this week");
    EXPECT_EQ(tiles[2].sentence, "same as last week");
    EXPECT_EQ(tiles[3].sentence, "no seat ran on these");
    EXPECT_EQ(qevkit::radarDeltaLine(1234), "+1,234 this week");

    const auto empty = qevkit::radarTiles({}, kModelsNow);
    for (const auto& tile : empty) {
        EXPECT_EQ(tile.value, "0");
        for (double height : tile.barHeights) EXPECT_DOUBLE_EQ(height, 2);
    }
}

TEST(RadarModelsTest, Pulse) {
    const auto pulse = qevkit::radarPulse(modelsFacets(), kModelsNow, 170);
    ASSERT_EQ(pulse.columns.size(), 30u);
    const auto& today = pulse.columns.back();
    EXPECT_EQ(today.total, 3);
    ASSERT_EQ(today.segments.size(), 2u);
    EXPECT_EQ(today.segments[0].severity, RadarSeverity::unmeasured);  // dashed, on top
    EXPECT_EQ(today.segments[1].severity, RadarSeverity::high);
    EXPECT_EQ(pulse.peak, 4);  // the undated pile sets the scale
    EXPECT_DOUBLE_EQ(today.segments[1].height, 85);
    EXPECT_EQ(pulse.columns[28].total, 1);  // info adds nothing
    EXPECT_TRUE(pulse.columns[0].segments.empty());
    EXPECT_EQ(pulse.dashedDays, 1);
    EXPECT_EQ(pulse.axis, (std::vector<std::string>{"Feb 19", "Feb 26", "Mar 5", "Mar 12", "Mar 20"}));
    EXPECT_EQ(today.help, "Mar 20 · 3 findings");
    EXPECT_EQ(pulse.summary,
              "On 1 of 30 days a record had no seat run — those bars are dashed, never counted as clean. "
              "4 records carry no date and sit apart, never in today.");

    const auto none = qevkit::radarPulse({}, kModelsNow, 170);
    EXPECT_DOUBLE_EQ(none.undatedHeight, 3);
    EXPECT_EQ(none.summary, "No dated findings in the last 30 days. 0 records carry no date.");
}

TEST(RadarModelsTest, HeatGridAndItsPick) {
    const auto grid = qevkit::radarHeatGrid(modelsFacets());
    EXPECT_EQ(grid.categories, (std::vector<std::string>{"code", "message", "uncategorised"}));
    EXPECT_EQ(grid.projects, (std::vector<std::string>{"alpha", ""}));
    EXPECT_EQ(grid.projectWords[1], "not attributed");
    EXPECT_EQ(grid.peak, 5);
    const auto& cell = grid.rows[0][0];
    EXPECT_EQ(cell.tint, RadarSeverity::high);  // the measured worst shades
    EXPECT_TRUE(cell.dashed);
    EXPECT_DOUBLE_EQ(cell.intensity, 0.80);
    EXPECT_EQ(cell.help, "Code in alpha: 5 · worst Not measured");
    EXPECT_EQ(grid.rows[1][1].tint, RadarSeverity::notRated);
    EXPECT_EQ(grid.rows[2][1].count, 0);
    EXPECT_DOUBLE_EQ(grid.rows[2][1].intensity, 0);
    ASSERT_TRUE(grid.hotSpotLine);
    EXPECT_EQ(*grid.hotSpotLine, "Hot spot: Code in alpha — 5 records.");
    EXPECT_EQ(grid.basisLine, "Categories: 6 recorded · 6 derived from the file · 0 uncategorised");

    RadarFacets onlyUncategorised;
    onlyUncategorised.byCategory = {{"uncategorised", 3}};
    onlyUncategorised.byProject = {{"Zeta", 3}, {"alpha", 3}};
    onlyUncategorised.cells = {{"uncategorised", {{"alpha", 3}}}};
    const auto lone = qevkit::radarHeatGrid(onlyUncategorised);
    EXPECT_FALSE(lone.hotSpotLine);
    EXPECT_EQ(lone.projects, (std::vector<std::string>{"Zeta", "alpha"}));

    // Picking a cell with two severities chosen keeps them.
    qevkit::RadarFilter filter;
    filter.query = "index";
    filter.severities = {RadarSeverity::high, RadarSeverity::low};
    filter.categories = {"docs", "tests"};
    const auto picked = qevkit::radarPicked(filter, cell.category, cell.project);
    EXPECT_EQ(picked.categories, (std::set<std::string>{"code"}));
    EXPECT_EQ(picked.projects, (std::set<std::string>{"alpha"}));
    EXPECT_EQ(picked.severities, filter.severities);
    EXPECT_EQ(picked.query, "index");
    EXPECT_EQ(qevkit::radarPicked({}, "message", std::string()).projects, (std::set<std::string>{""}));
}

TEST(RadarModelsTest, SeverityByCategory) {
    const auto card = qevkit::radarSeverityByCategory(modelsFacets());
    ASSERT_EQ(card.rows.size(), 3u);
    const auto& code = card.rows[0];
    EXPECT_EQ(code.category, "code");
    EXPECT_EQ(code.parts, (std::vector<std::pair<RadarSeverity, long long>>{{RadarSeverity::high, 3},
                                                                            {RadarSeverity::unmeasured, 1}}));
    EXPECT_EQ(code.rest, 2);
    EXPECT_EQ(code.basisWord, "derived from the file");
    EXPECT_EQ(code.help, "Code: 3 high · 0 medium · 0 low · 1 not measured · 2 other");
    EXPECT_TRUE(card.rows[1].parts.empty());
    EXPECT_EQ(card.rows[1].rest, 6);
    EXPECT_FALSE(card.rows[1].basisWord);
    EXPECT_DOUBLE_EQ(qevkit::radarBarWidth(1, 1000, 300), 2);
    EXPECT_DOUBLE_EQ(qevkit::radarBarWidth(3, 6, 300), 150);

    RadarFacets eleven;
    for (int i = 0; i < 11; ++i) eleven.byCategory["c" + std::to_string(i)] = 20 - i;
    EXPECT_EQ(qevkit::radarSeverityByCategory(eleven).rows.size(), 9u);
    EXPECT_EQ(qevkit::radarHeatGrid(eleven).categories.size(), 8u);
}

TEST(RadarModelsTest, StateTable) {
    using K = qevkit::RadarScreenState::Kind;
    using C = qevkit::RadarContent::Kind;
    struct Case {
        std::optional<std::string> openError;
        qevkit::RadarScreenState state;
        C kind;
        std::optional<std::string> symbol;
        std::string text;
        bool busy;
        std::optional<qevkit::RadarSkeletonKind> skeleton;
    };
    const std::vector<Case> cases = {
        {"disk I/O error",
         {K::results, 0},
         C::cannotOpen,
         "exclamationmark.triangle",
         "Radar’s index could not be opened: disk I/O error",
         false,
         std::nullopt},
        {std::nullopt,
         {K::loading, 0},
         C::loading,
         std::nullopt,
         "Reading your sources…",
         true,
         qevkit::RadarSkeletonKind::loading},
        {std::nullopt,
         {K::empty, 0},
         C::empty,
         "tray",
         "Nothing indexed yet — Radar reads the projects you watch, the seat verdicts, the IDE sessions and the lane "
         "bus.",
         false,
         qevkit::RadarSkeletonKind::unread},
        {std::nullopt,
         {K::notMeasured, 1234},
         C::notMeasured,
         "circle.slash",
         "Nothing could be read: 1,234 sources were refused or unreadable.",
         false,
         qevkit::RadarSkeletonKind::unread},
        {std::nullopt,
         {K::noResults, 0},
         C::noResults,
         "magnifyingglass",
         "No match in 5,678 records.",
         false,
         qevkit::RadarSkeletonKind::noMatch},
        {std::nullopt, {K::results, 0}, C::results, std::nullopt, "", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto content = qevkit::RadarContent::choose(c.openError, c.state, 5678);
        EXPECT_EQ(content.kind, c.kind);
        EXPECT_EQ(content.symbol, c.symbol);
        EXPECT_EQ(content.text, c.text);
        EXPECT_EQ(content.busy, c.busy);
        EXPECT_EQ(content.skeleton, c.skeleton);
    }
    EXPECT_EQ(qevkit::RadarSkeletonTexts::of(qevkit::RadarSkeletonKind::loading).tileValue, "—");
    EXPECT_EQ(qevkit::RadarSkeletonTexts::of(qevkit::RadarSkeletonKind::noMatch).tileValue, "0");
}

qevkit::RadarSnapshot modelsSnapshot(int hits) {
    qevkit::RadarSnapshot snapshot;
    for (int i = 0; i < hits; ++i)
        snapshot.hits.push_back({testsupport::radarRow("r" + std::to_string(i), "Finding " + std::to_string(i)), {}});
    snapshot.facets.total = 250;
    snapshot.universe = modelsFacets();
    snapshot.coverage.roots = {{"qev_record", "a", "read", {}, 3, {}},
                               {"lane_bus", "lane-bus", "refused", "~/.tessary/lane-bus", 0, {}},
                               {"decision", "decisions", "no_store", {}, 0, {}}};
    snapshot.indexTotal = 1234;
    snapshot.queryMilliseconds = 12.6;
    return snapshot;
}

TEST(RadarModelsTest, FilterBar) {
    using Model = qevkit::RadarFilterBarModel;
    Model::Input input;
    input.filter = Model::defaultFilter();
    input.snapshot = modelsSnapshot(3);
    input.state = {qevkit::RadarScreenState::Kind::results, 0};
    auto bar = Model::of(input);
    ASSERT_EQ(bar.chips.size(), 5u);
    EXPECT_EQ(bar.chips[0].value, "all 3");
    EXPECT_EQ(bar.chips[0].entries[1].text, "Code  ·  6");
    EXPECT_EQ(bar.chips[0].entries[2].text, "Message  ·  6");  // equal counts by key
    EXPECT_EQ(bar.chips[1].entries.size(), 7u);                // all, then every severity
    EXPECT_EQ(bar.chips[1].entries[1].text, "Not measured  ·  1");
    EXPECT_FALSE(bar.showReset);
    ASSERT_TRUE(bar.primary);
    EXPECT_EQ(bar.primary->title, "Retry what was not read (1)");

    input.filter = Model::toggled(input.filter, qevkit::RadarChipKind::category, bar.chips[0].entries[1]);
    input.filter = Model::toggled(input.filter, qevkit::RadarChipKind::source, {"", false, false, "library"});
    bar = Model::of(input);
    EXPECT_EQ(bar.chips[0].value, "Code");
    EXPECT_TRUE(bar.chips[3].entries.back().checked);  // chosen, absent from the index
    EXPECT_EQ(bar.chips[3].entries.back().text, "Outside library  ·  0");
    EXPECT_TRUE(bar.showReset);
    input.filter = Model::toggled(input.filter, qevkit::RadarChipKind::category, {"", false, false, "message"});
    EXPECT_EQ(Model::of(input).chips[0].value, "2 chosen");
    input.filter.severities = {RadarSeverity::high};
    input.filter = Model::toggled(input.filter, qevkit::RadarChipKind::severity, {"", false, true, ""});
    EXPECT_TRUE(input.filter.severities.empty());
    EXPECT_EQ(input.filter.categories.size(), 2u);

    input.ingesting = true;
    EXPECT_FALSE(Model::of(input).primary);
    input.ingesting = false;

    input.filter = Model::defaultFilter();
    input.filter.query = "nothing";
    input.state = {qevkit::RadarScreenState::Kind::noResults, 0};
    bar = Model::of(input);
    EXPECT_FALSE(bar.showReset);  // the search alone: the primary action clears it
    EXPECT_EQ(bar.primary->kind, qevkit::RadarPrimaryAction::Kind::clearSearch);
    input.filter.categories = {"code"};
    EXPECT_TRUE(Model::of(input).showReset);

    input.filter = Model::defaultFilter();
    input.snapshot.reset();
    input.state = {qevkit::RadarScreenState::Kind::empty, 0};
    bar = Model::of(input);
    EXPECT_EQ(bar.primary->kind, qevkit::RadarPrimaryAction::Kind::readAgain);
    EXPECT_EQ(bar.chips[0].entries.size(), 1u);  // only the all entry
    input.window = qevkit::RadarWindow::week;
    EXPECT_EQ(Model::of(input).chips[4].value, "Last 7 days");
    EXPECT_EQ(Model::windowBound(qevkit::RadarWindow::week, kModelsNow), kModelsNow - seconds{604'800});
    EXPECT_EQ(Model::windowBound(qevkit::RadarWindow::any, kModelsNow), std::nullopt);
}

TEST(RadarModelsTest, MatchesInspectorAndCoverage) {
    auto snapshot = modelsSnapshot(200);
    auto matches = qevkit::RadarMatches::of(snapshot, "  \t", std::string("r1"));
    EXPECT_EQ(matches.rows.size(), 60u);
    EXPECT_EQ(matches.title, "Newest");
    EXPECT_EQ(matches.trailing, "newest first · 60 of 250");
    EXPECT_TRUE(matches.rows[1].selected);
    EXPECT_FALSE(matches.rows[0].selected);
    EXPECT_EQ(matches.rows[0].pill.word, "HIGH");
    EXPECT_EQ(qevkit::RadarMatches::of(modelsSnapshot(3), "index", {}).title, "Top matches");

    qevkit::RadarRow row = testsupport::radarRow("x", "");
    row.project.clear();
    row.source = qevkit::RadarSource::bus;
    row.severity = RadarSeverity::notRated;
    row.seat = "obsidian";
    const auto match = qevkit::RadarMatches::row(row, false);
    EXPECT_EQ(match.heading, row.pointer);
    EXPECT_EQ(match.meta, "not attributed · Vavuvude · undated");
    EXPECT_EQ(match.pill.word, "LANE MESSAGES");

    row.trust = qevkit::RadarTrust::library;
    row.sourceDigest = std::string(64, 'a');
    row.body = "line";
    auto inspector = qevkit::RadarInspectorModel::of(row);
    EXPECT_TRUE(inspector.untitled);
    EXPECT_EQ(inspector.title, "The record gives this no title");
    EXPECT_TRUE(inspector.libraryWarning);
    EXPECT_EQ(inspector.facts.size(), 10u);
    EXPECT_EQ(inspector.facts[6].value, "undated");
    EXPECT_EQ(inspector.facts[7].value, "Vavuvude");
    EXPECT_EQ(inspector.facts[9].value, std::string(32, 'a'));
    EXPECT_EQ(inspector.says, "line");
    row.seat.reset();
    row.body.clear();
    inspector = qevkit::RadarInspectorModel::of(row);
    EXPECT_EQ(inspector.facts.size(), 9u);
    EXPECT_FALSE(inspector.says);

    qevkit::RadarCoverageModel::Input input;
    input.now = kModelsNow;
    EXPECT_FALSE(qevkit::RadarCoverageModel::of(input).shown);
    input.snapshot = snapshot;
    auto banner = qevkit::RadarCoverageModel::of(input);
    EXPECT_TRUE(banner.shown);
    EXPECT_TRUE(banner.attention);
    EXPECT_EQ(banner.overline, "PARTLY READ");
    EXPECT_EQ(banner.sentence,
              "1,234 records from 2 of 3 sources. 1 of them had no seat run, so their severity is not measured.");
    EXPECT_EQ(banner.reasons,
              (std::vector<std::string>{"Lane messages: a linked folder, refused — ~/.tessary/lane-bus"}));
    EXPECT_EQ(banner.stamp, "indexed — · 13 ms");
    input.lastIngestAt = kModelsNow - milliseconds{59'900};
    input.failure = "disk full";
    input.ingesting = true;
    banner = qevkit::RadarCoverageModel::of(input);
    EXPECT_EQ(banner.overline, "READING");
    EXPECT_EQ(banner.stamp, "indexed just now · 13 ms");
    EXPECT_EQ(banner.failure, "The last read failed: disk full");
    input.snapshot->coverage.roots.pop_back();
    input.snapshot->coverage.roots.erase(input.snapshot->coverage.roots.begin() + 1);
    input.snapshot->universe.bySeverity.erase(RadarSeverity::unmeasured);
    input.ingesting = false;
    banner = qevkit::RadarCoverageModel::of(input);
    EXPECT_EQ(banner.overline, "EVERY SOURCE READ");
    EXPECT_FALSE(banner.attention);
}

}  // namespace
