#include <gtest/gtest.h>

#include "qevkit/radar/index/radar_index.h"
#include "support/radar/radar_test_rows.h"

namespace {

using qevkit::RadarFilter;
using qevkit::RadarIndex;
using qevkit::RadarIngestOutcome;
using qevkit::RadarSeverity;
using testsupport::radarRow;

const qevkit::TimePoint kQueryNow{std::chrono::seconds{1'800'000'000}};

std::vector<std::string> hitIDs(const std::vector<qevkit::RadarHit>& hits) {
    std::vector<std::string> ids;
    for (const auto& hit : hits) ids.push_back(hit.row.id);
    return ids;
}

TEST(RadarQueriesTest, MatchExpressions) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"auth token-refresh", R"("auth" "token" "refresh"*)"},
        {"'; DROP", R"("DROP"*)"},
        {"-- ; ' \" () *", std::nullopt},
        {"   ", std::nullopt},
        {"a\"b", R"("a" "b"*)"},
        {"café_42", R"("café" "42"*)"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(RadarIndex::matchExpression(text), want) << text;
}

TEST(RadarQueriesTest, SearchesMatchWordsAndPrefixes) {
    RadarIndex index(testsupport::radarIndexPath());
    index.replaceRows(
        "qev_record", "r1",
        {radarRow("cfg", "configuration drift", "r1", 100), radarRow("file", "config file missing", "r1", 300),
         radarRow("u1", "undated one"), radarRow("u2", "undated two"), radarRow("drop", "DROP TABLE rows", "r1", 200)},
        RadarIngestOutcome::read(), kQueryNow);
    EXPECT_EQ(hitIDs(index.search({.query = "config"})).size(), 2u);
    EXPECT_EQ(hitIDs(index.search({.query = "config file"})), std::vector<std::string>{"file"});
    EXPECT_EQ(hitIDs(index.search({.query = "'; DROP"})), std::vector<std::string>{"drop"});
    EXPECT_EQ(index.count(), 5);  // nothing was dropped

    const auto all = index.search({.query = "?!"});
    EXPECT_EQ(hitIDs(all), (std::vector<std::string>{"file", "drop", "cfg", "u1", "u2"}));
    for (const auto& hit : all) EXPECT_FALSE(hit.rank);
    EXPECT_TRUE(index.search({.query = "config"})[0].rank);

    EXPECT_EQ(index.search({.limit = 1}).size(), 1u);
    for (int bad : {0, 1001}) {
        try {
            index.search({.limit = bad});
            ADD_FAILURE() << bad;
        } catch (const RadarIndex::IndexError& error) {
            EXPECT_EQ(error.kind(), RadarIndex::IndexError::Kind::invalidLimit);
        }
    }
    // Date bounds: from includes, to excludes, undated never pass.
    RadarFilter bounded{.from = qevkit::TimePoint{std::chrono::seconds{100}},
                        .to = qevkit::TimePoint{std::chrono::seconds{300}}};
    EXPECT_EQ(hitIDs(index.search(bounded)), (std::vector<std::string>{"drop", "cfg"}));
    EXPECT_EQ(hitIDs(index.search({.categories = {"zz", "code"}, .projects = {"alpha"}})).size(), 5u);
}

TEST(RadarQueriesTest, FacetsOverAFixture) {
    RadarIndex index(testsupport::radarIndexPath());
    auto high = radarRow("h", "one", "r1", 86'400);
    auto unmeasured = radarRow("u", "two", "r1", 86'400);
    unmeasured.severity = RadarSeverity::unmeasured;
    auto notRated = radarRow("n", "three");
    notRated.severity = RadarSeverity::notRated;
    auto rated = radarRow("o", "four");
    rated.severity = RadarSeverity::notRated;
    rated.category = "message";
    rated.categoryBasis = qevkit::RadarCategoryBasis::recorded;
    index.replaceRows("qev_record", "r1", {high, unmeasured, notRated, rated}, RadarIngestOutcome::read(), kQueryNow);
    ASSERT_EQ(testsupport::radarSql(testsupport::radarIndexPath(), "UPDATE rows SET source = 'alien' WHERE id = 'o'"),
              "");

    const auto f = index.facets({});
    EXPECT_EQ(f.total, 4);
    EXPECT_EQ(f.worst.at("code").at("alpha"), RadarSeverity::unmeasured);
    EXPECT_EQ(f.worstMeasured.at("code").at("alpha"), RadarSeverity::high);
    EXPECT_EQ(f.unmeasuredCells.at("code"), std::set<std::string>{"alpha"});
    EXPECT_EQ(f.cells.at("code").at("alpha"), 3);
    EXPECT_EQ(f.worst.at("message").at("alpha"), RadarSeverity::notRated);
    EXPECT_FALSE(f.worstMeasured.contains("message"));
    EXPECT_EQ(f.bySource.at(qevkit::RadarSource::qevRecord), 3);
    EXPECT_EQ(f.bySource.size(), 1u);
    EXPECT_EQ(f.undated, 2);
    EXPECT_EQ(f.byDay.at(19700102).at(RadarSeverity::high), 1);
    EXPECT_EQ(f.byBasis.at(qevkit::RadarCategoryBasis::derived), 3);
    EXPECT_EQ(index.search({.query = "four"})[0].row.source, qevkit::RadarSource::library);
    EXPECT_EQ(index.facets({.query = "one"}).total, 1);
    EXPECT_EQ(index.facets({.severities = {RadarSeverity::high}, .limit = 1}).total, 1);
}

TEST(RadarQueriesTest, CoverageLastRunsAndLookups) {
    RadarIndex index(testsupport::radarIndexPath());
    EXPECT_FALSE(index.lastRun("qev_record", "r1"));
    index.replaceRows("qev_record", "r1", {radarRow("a", "a")}, RadarIngestOutcome::refused("~/p/.qev"), kQueryNow,
                      "fp");
    EXPECT_EQ(index.lastRun("qev_record", "r1"), (RadarIndex::LastRun{"refused", 1, std::nullopt}));
    index.replaceRows("qev_record", "r2", {}, RadarIngestOutcome::unreadable("~/q"), kQueryNow);
    index.replaceRows("qev_record", "r3", {}, RadarIngestOutcome::partial("1/3"), kQueryNow);
    index.replaceRows("lane_bus", "lane-bus", {}, RadarIngestOutcome::read(), kQueryNow);
    const auto coverage = index.coverage();
    EXPECT_EQ(coverage.totalRoots(), 4u);
    EXPECT_EQ(coverage.measuredRoots(), 1u);
    EXPECT_EQ(coverage.notMeasuredRoots().size(), 3u);
    EXPECT_EQ(coverage.roots[0].adapter, "lane_bus");
    EXPECT_EQ(coverage.roots[0].finishedAt, kQueryNow);

    EXPECT_EQ(index.project(qevkit::RadarSource::qevRecord, ".qev/findings/a"), "alpha");
    EXPECT_EQ(index.project(qevkit::RadarSource::qevRecord, ""), "alpha");
    EXPECT_FALSE(index.project(qevkit::RadarSource::qevRecord, ".qev/findings/zz"));
    EXPECT_FALSE(index.project(qevkit::RadarSource::bus, ""));
    EXPECT_EQ(index.count(qevkit::RadarSource::qevRecord), 1);
    EXPECT_EQ(index.count(qevkit::RadarSource::bus), 0);
}

}  // namespace
