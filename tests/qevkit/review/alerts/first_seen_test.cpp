#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "qevkit/review/alerts/review_alert_rows.h"

namespace {

qevkit::TimePoint firstSeenAt(int seconds) { return qevkit::TimePoint{std::chrono::seconds(1'800'000'000 + seconds)}; }

std::vector<qevkit::AlertItem> firstSeenRows(const std::vector<std::string>& ids) {
    std::vector<qevkit::AlertItem> rows;
    for (const auto& id : ids) rows.push_back(qevkit::AlertItem{id, qevkit::AlertSeverity::warning, "t", "d", {}, {}});
    return rows;
}

}  // namespace

// Batches of rows, repeated and new ids mixed, some twice in one batch: each
// row gets the time its id was first seen, exactly as one time per id kept
// in a map would give, and the ids are held once, in order.
TEST(AlertFirstSeen, RowsTakeTheTimeTheirIdWasFirstSeenAsAMapWouldGive) {
    const std::vector<std::vector<std::string>> batches = {
        {"qev-high-b", "qev-panel-a", "qev-high-b", "qev-partial-c"}, {},
        {"qev-panel-a", "qev-high-0", "qev-high-z", "qev-high-z"},    {"qev-partial-c", "qev-high-b"},
        {"qev-high-m", "qev-high-0", "qev-high-zz", "qev-high-a"},
    };
    qevkit::ReviewAlertRows::FirstSeen seen;
    std::map<std::string, qevkit::TimePoint> expected;
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const auto now = firstSeenAt(static_cast<int>(b) * 60);
        auto rows = firstSeenRows(batches[b]);
        qevkit::ReviewAlertRows::stampTimes(rows, now, seen);
        for (const auto& row : rows) {
            const auto& time = expected.try_emplace(row.id, now).first->second;
            EXPECT_EQ(row.createdAt, time) << row.id;
        }
        ASSERT_EQ(seen.size(), expected.size());
        EXPECT_TRUE(
            std::equal(seen.begin(), seen.end(), expected.begin(), expected.end(),
                       [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }));
    }
    ASSERT_NE(seen.find("qev-high-z"), nullptr);
    EXPECT_EQ(*seen.find("qev-high-z"), firstSeenAt(120));
    EXPECT_EQ(seen.find("qev-high-y"), nullptr);
    EXPECT_FALSE(seen.contains("qev-high"));

    // One at a time, as the state rows are.
    EXPECT_EQ(seen.stamp("env-check", firstSeenAt(600)), firstSeenAt(600));
    EXPECT_EQ(seen.stamp("env-check", firstSeenAt(700)), firstSeenAt(600));
    EXPECT_EQ(seen.stamp("qev-panel-a", firstSeenAt(700)), firstSeenAt(0));
    EXPECT_EQ(seen.size(), expected.size() + 1);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}
