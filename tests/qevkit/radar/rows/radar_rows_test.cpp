#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "qevkit/radar/rows/radar_filter.h"
#include "qevkit/radar/rows/radar_outcome.h"
#include "qevkit/radar/rows/radar_row.h"

namespace {

namespace RadarCategoryRule = qevkit::RadarCategoryRule;
using qevkit::RadarDating;
using qevkit::RadarIngestOutcome;
using qevkit::RadarRow;
using qevkit::RadarSeverity;
namespace Rank = qevkit::RadarSeverityRank;

TEST(RadarRowsTest, DatingAndDateAlwaysAgree) {
    RadarRow recordedWithoutDate;
    recordedWithoutDate.dating = RadarDating::recorded;
    recordedWithoutDate.settleDating();
    EXPECT_EQ(recordedWithoutDate.dating, RadarDating::undated);

    RadarRow undatedWithDate;
    undatedWithDate.occurredAt = qevkit::TimePoint{std::chrono::seconds{1'700'000'000}};
    undatedWithDate.dating = RadarDating::undated;
    undatedWithDate.settleDating();
    EXPECT_FALSE(undatedWithDate.occurredAt);
    EXPECT_FALSE(undatedWithDate.day());
}

TEST(RadarRowsTest, DayIsTheUtcDay) {
    // 2025-12-31 23:30 at UTC+2 is 21:30 UTC the same day.
    RadarRow row;
    row.occurredAt = qevkit::TimePoint{std::chrono::sys_days{std::chrono::year{2025} / 12 / 31} +
                                       std::chrono::hours{21} + std::chrono::minutes{30}};
    row.dating = RadarDating::recorded;
    EXPECT_EQ(row.day(), 20251231);
}

TEST(RadarRowsTest, RecordedSeverityWords) {
    EXPECT_EQ(Rank::fromRecorded(" high\n"), RadarSeverity::high);
    EXPECT_EQ(Rank::fromRecorded("Critical"), RadarSeverity::high);
    EXPECT_EQ(Rank::fromRecorded("med"), RadarSeverity::medium);
    EXPECT_EQ(Rank::fromRecorded("moderate"), RadarSeverity::unmeasured);
    EXPECT_EQ(Rank::fromRecorded(""), RadarSeverity::unmeasured);
    EXPECT_EQ(Rank::fromRecorded(std::nullopt), RadarSeverity::unmeasured);
}

TEST(RadarRowsTest, SeverityOrderPutsUnmeasuredOnTop) {
    std::vector<RadarSeverity> all(std::begin(qevkit::kAllRadarSeverities), std::end(qevkit::kAllRadarSeverities));
    std::sort(all.begin(), all.end(), Rank::less);
    EXPECT_EQ(all, (std::vector{RadarSeverity::notRated, RadarSeverity::info, RadarSeverity::low, RadarSeverity::medium,
                                RadarSeverity::high, RadarSeverity::unmeasured}));
    EXPECT_FALSE(qevkit::RadarWords::severity("High"));
    EXPECT_EQ(qevkit::RadarWords::dating("file_mtime"), RadarDating::fileModified);
    EXPECT_FALSE(qevkit::RadarWords::dating("fileModified"));
}

TEST(RadarRowsTest, CategoryFromFilePath) {
    const std::vector<std::pair<std::optional<std::string_view>, std::optional<std::string>>> cases = {
        {"  .GitHub/Workflows/ci.yml  ", "ci-cd"},
        {"Dockerfile.dev", "ci-cd"},
        {"pkg/server_test.go", "tests"},
        {"src/Tests/Parser.kt", "tests"},
        {"db/migrations/001_init.rb", "db"},
        {"q/report.sql", "db"},
        {"web/index.blade.php", "ui"},
        {"a/.env", std::nullopt},
        {"a/b.env", "config"},
        {"lib/x.cpp", "code"},
        {"Package.resolved", std::nullopt},
        {"notes/README", std::nullopt},
        {"   ", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(RadarCategoryRule::derive(path), want) << path.value_or("none");
}

TEST(RadarRowsTest, PartialDetailsAndCoverage) {
    EXPECT_EQ(RadarIngestOutcome::partialDetail(3, 40), "3/40");
    EXPECT_EQ(RadarIngestOutcome::parsePartialDetail("3/40"), (std::pair{3LL, 40LL}));
    EXPECT_EQ(RadarIngestOutcome::parsePartialDetail("3//5"), (std::pair{3LL, 5LL}));
    EXPECT_EQ(RadarIngestOutcome::parsePartialDetail("/3/5"), (std::pair{3LL, 5LL}));
    for (const char* bad : {"", "3", "3/4/5", "a/4", "3/"})
        EXPECT_FALSE(RadarIngestOutcome::parsePartialDetail(std::string(bad))) << bad;
    EXPECT_FALSE(RadarIngestOutcome::parsePartialDetail(std::nullopt));
    EXPECT_EQ(RadarIngestOutcome::noStore().word(), "no_store");

    qevkit::RadarCoverage coverage;
    EXPECT_FALSE(coverage.isComplete());
    for (const char* word : {"read", "partial", "no_store", "Read"}) coverage.roots.push_back({"a", word, word});
    EXPECT_EQ(coverage.measuredRoots(), 2u);
    EXPECT_EQ(coverage.notMeasuredRoots().size(), 2u);
    EXPECT_EQ(coverage.isComplete(), false);
}

TEST(RadarRowsTest, ScreenStateTable) {
    using K = qevkit::RadarScreenState::Kind;
    qevkit::RadarCoverage none;
    qevkit::RadarCoverage mixed{{{"a", "1", "read"}, {"a", "2", "partial"}, {"a", "3", "refused"}}};
    qevkit::RadarCoverage measured{{{"a", "1", "read"}}};
    EXPECT_EQ(qevkit::RadarScreenState::derive(false, none, 5, 5).kind, K::loading);
    EXPECT_EQ(qevkit::RadarScreenState::derive(false, mixed, 0, 0), (qevkit::RadarScreenState{K::notMeasured, 2}));
    EXPECT_EQ(qevkit::RadarScreenState::derive(false, mixed, 5, 0).kind, K::noResults);
    EXPECT_EQ(qevkit::RadarScreenState::derive(false, mixed, 5, 1).kind, K::results);
    EXPECT_EQ(qevkit::RadarScreenState::derive(true, measured, 0, 0).kind, K::loading);
    EXPECT_EQ(qevkit::RadarScreenState::derive(false, measured, 0, 0).kind, K::empty);
    EXPECT_NE(qevkit::RadarFilter{}, (qevkit::RadarFilter{.limit = 100}));
}

}  // namespace
