#include <gtest/gtest.h>

#include "qevkit/review/seats/project_ordering.h"

namespace qevkit {
namespace {

using Key = ProjectOrdering::Key;
using Kind = HonestState::Kind;
const TimePoint t0{std::chrono::seconds{1'780'000'000}};

Key watched(std::string name, std::optional<Kind> kind, int severity = 0,
            std::optional<TimePoint> newest = std::nullopt) {
    return Key{true, true, kind, severity, newest, std::move(name), true};
}

std::vector<std::string> order(std::vector<Key> keys) {
    std::vector<std::string> names;
    for (const auto& k : ProjectOrdering::sorted(keys, [](const Key& k) { return k; })) names.push_back(k.name);
    return names;
}

TEST(ProjectOrdering, PutsTheProjectsThatNeedTheUserFirst) {
    Key notSetUp = watched("not-set-up", Kind::neverOpened, 4, t0);
    notSetUp.hasReviewSetUp = false;
    Key unwatched{false, true, Kind::completeClean, 0, std::nullopt, "unwatched", false};
    Key waiting{false, true, std::nullopt, 0, std::nullopt, "waiting", true};
    EXPECT_EQ(order({notSetUp, watched("clean", Kind::completeClean), watched("findings", Kind::completeWithFindings),
                     watched("partial", Kind::partiallyReviewed), watched("unknown", std::nullopt),
                     watched("never", Kind::neverOpened), unwatched, waiting}),
              (std::vector<std::string>{"waiting", "unwatched", "never", "unknown", "partial", "findings", "clean",
                                        "not-set-up"}));
}

TEST(ProjectOrdering, BreaksTiesBySeverityDateThenName) {
    EXPECT_EQ(order({watched("b", Kind::completeClean, 1, t0), watched("a", Kind::completeClean, 3, t0)}),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(order({watched("undated", Kind::completeClean), watched("older", Kind::completeClean, 0, t0),
                     watched("newer", Kind::completeClean, 0, t0 + std::chrono::seconds(1))}),
              (std::vector<std::string>{"newer", "older", "undated"}));
    EXPECT_EQ(order({watched("beta", Kind::completeClean, 0, t0), watched("Zeta", Kind::completeClean, 0, t0),
                     watched("alpha", Kind::completeClean, 0, t0)}),
              (std::vector<std::string>{"Zeta", "alpha", "beta"}));  // capitals first
    // Identical keys keep their order.
    std::vector<std::pair<int, Key>> twins{{1, watched("same", Kind::completeClean)},
                                           {2, watched("same", Kind::completeClean)}};
    auto sorted = ProjectOrdering::sorted(twins, [](const auto& p) { return p.second; });
    EXPECT_EQ(sorted[0].first, 1);
    EXPECT_EQ(sorted[1].first, 2);
    EXPECT_FALSE(ProjectOrdering::precedes(twins[0].second, twins[1].second));
}

}  // namespace
}  // namespace qevkit
