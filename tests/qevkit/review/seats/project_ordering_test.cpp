/*
 * Checks that ProjectOrdering sorts items by a key drawn from each one. Waiting and unwatched
 * projects come first and projects without review set up come last, with watched ones ranked by
 * state in between. Ties fall to severity, then date, then name, and equal keys keep their input
 * order.
 */
#include <gtest/gtest.h>

#include "qevkit/review/seats/project_ordering.h"

namespace qevkit {
namespace {

using Key = ProjectOrdering::Key;
using StateKind = HonestState::Kind;
// A fixed base time, so dates can be compared without a clock.
const TimePoint kOrderingT0{std::chrono::seconds{1'780'000'000}};

// Builds a key with both leading flags true and review set up, varying only state, severity, date
// and name.
Key watched(std::string name, std::optional<StateKind> kind, int severity = 0,
            std::optional<TimePoint> newest = std::nullopt) {
    return Key{true, true, kind, severity, newest, std::move(name), true};
}

std::vector<std::string> order(std::vector<Key> keys) {
    std::vector<std::string> names;
    // The key projection here is the identity, since the items are keys already.
    for (const auto& k : ProjectOrdering::sorted(keys, [](const Key& k) { return k; })) names.push_back(k.name);
    return names;
}

TEST(ProjectOrdering, PutsTheProjectsThatNeedTheUserFirst) {
    Key notSetUp = watched("not-set-up", StateKind::neverOpened, 4, kOrderingT0);
    notSetUp.hasReviewSetUp = false;
    Key unwatched{false, true, StateKind::completeClean, 0, std::nullopt, "unwatched", false};
    Key waiting{false, true, std::nullopt, 0, std::nullopt, "waiting", true};
    // not-set-up sorts last even though it is never opened with severity 4, so a missing setup
    // weighs more than its state.
    EXPECT_EQ(
        order({notSetUp, watched("clean", StateKind::completeClean),
               watched("findings", StateKind::completeWithFindings), watched("partial", StateKind::partiallyReviewed),
               watched("unknown", std::nullopt), watched("never", StateKind::neverOpened), unwatched, waiting}),
        (std::vector<std::string>{"waiting", "unwatched", "never", "unknown", "partial", "findings", "clean",
                                  "not-set-up"}));
}

TEST(ProjectOrdering, BreaksTiesBySeverityDateThenName) {
    // Higher severity comes first: a at 3 before b at 1.
    EXPECT_EQ(order({watched("b", StateKind::completeClean, 1, kOrderingT0),
                     watched("a", StateKind::completeClean, 3, kOrderingT0)}),
              (std::vector<std::string>{"a", "b"}));
    // Newer dates come first, and an undated key sorts after the dated ones.
    EXPECT_EQ(
        order({watched("undated", StateKind::completeClean), watched("older", StateKind::completeClean, 0, kOrderingT0),
               watched("newer", StateKind::completeClean, 0, kOrderingT0 + std::chrono::seconds(1))}),
        (std::vector<std::string>{"newer", "older", "undated"}));
    // Names compare case-sensitively here, so "Zeta" precedes the lowercase names.
    EXPECT_EQ(order({watched("beta", StateKind::completeClean, 0, kOrderingT0),
                     watched("Zeta", StateKind::completeClean, 0, kOrderingT0),
                     watched("alpha", StateKind::completeClean, 0, kOrderingT0)}),
              (std::vector<std::string>{"Zeta", "alpha", "beta"}));  // capitals first
    // Identical keys keep their order.
    std::vector<std::pair<int, Key>> twins{{1, watched("same", StateKind::completeClean)},
                                           {2, watched("same", StateKind::completeClean)}};
    // sorted returns the pairs themselves, so the first elements show that the original order
    // survived.
    auto sorted = ProjectOrdering::sorted(twins, [](const auto& p) { return p.second; });
    EXPECT_EQ(sorted[0].first, 1);
    EXPECT_EQ(sorted[1].first, 2);
    // precedes returns false for two equal keys.
    EXPECT_FALSE(ProjectOrdering::precedes(twins[0].second, twins[1].second));
}

}  // namespace
}  // namespace qevkit
