// The audit tab's collision glance and the fleet-health wording.
#include <gtest/gtest.h>

#include "vantorel/screens/audit/audit_glance.h"
#include "vantorel/screens/audit/fleet_health_text.h"

using namespace vantorel;

namespace {
// Builds a collision for project "app" with the given severity and session count, and paths named
// src/0, src/1 and so on, up to the count asked for.
qevkit::Collision collision(qevkit::CollisionSeverity severity, std::int64_t sessions, std::size_t paths) {
    qevkit::Collision c;
    c.projectLabel = "app";
    c.severity = severity;
    c.sessionCount = sessions;
    for (std::size_t i = 0; i < paths; ++i) c.overlappingPaths.push_back("src/" + std::to_string(i));
    return c;
}
}  // namespace

TEST(CollisionGlance, FirstTwoAndHowManyMore) {
    // An empty list gives no notes; a hard collision gets a flame icon and a set flag, a soft one
    // a triangle and a cleared flag.
    EXPECT_TRUE(CollisionGlance::make({}).notes.empty());
    const auto two = CollisionGlance::make(
        {collision(qevkit::CollisionSeverity::hard, 2, 1), collision(qevkit::CollisionSeverity::soft, 3, 0)});
    ASSERT_EQ(two.notes.size(), 2u);
    EXPECT_EQ(two.notes[0], (CollisionGlance::Note{"flame.fill", true, "2× app — 1 path"}));
    // A soft collision with no paths reads "soft overlap" instead of a path count.
    EXPECT_EQ(two.notes[1], (CollisionGlance::Note{"exclamationmark.triangle.fill", false, "3× app — soft overlap"}));
    EXPECT_FALSE(two.more);
    std::vector<qevkit::Collision> five(5, collision(qevkit::CollisionSeverity::soft, 2, 4));
    const auto glance = CollisionGlance::make(five);
    // Only the first two of five notes are kept; the other three go into the more line, 5 − 2 = 3.
    EXPECT_EQ(glance.notes.size(), 2u);
    EXPECT_EQ(glance.notes[0].text, "2× app — 4 paths");
    EXPECT_EQ(glance.more, "+3 more in Desktop");
    // auditContent gives reading for true with zero, repositories for true with two, and empty for
    // false with zero.
    EXPECT_EQ(auditContent(true, 0), AuditContent::reading);
    EXPECT_EQ(auditContent(true, 2), AuditContent::repositories);
    EXPECT_EQ(auditContent(false, 0), AuditContent::empty);
}

TEST(FleetHealthText, Wording) {
    EXPECT_EQ(FleetHealthText::bylawReach(3, 5), "3/5 current");
    // The reach reads shown over total; with no total it reads "not read yet".
    EXPECT_EQ(FleetHealthText::bylawReach(3, std::nullopt), "not read yet");
    using K = qevkit::HonestState::Kind;
    EXPECT_EQ(FleetHealthText::stateWord(OverviewStanding{OverviewStanding::Kind::review, K::neverOpened}),
              "never opened");
    EXPECT_EQ(FleetHealthText::stateWord(OverviewStanding{OverviewStanding::Kind::review, K::partiallyReviewed}),
              "partially reviewed");
    EXPECT_EQ(FleetHealthText::stateWord(OverviewStanding{OverviewStanding::Kind::review, K::completeClean}), "clean");
    EXPECT_EQ(FleetHealthText::stateWord(OverviewStanding{OverviewStanding::Kind::notWatched, K::neverOpened}),
              "not watched");
    EXPECT_EQ(FleetHealthText::stateWord(std::nullopt), "not read yet");
    // With no second value, 3 gives "3 teams", 1 "enrolled" and 0 "not enrolled"; any second value
    // gives "enrolment not read", as the case with 3 and 2 shows.
    EXPECT_EQ(FleetHealthText::enrollment(3, std::nullopt), "3 teams");
    EXPECT_EQ(FleetHealthText::enrollment(3, 2), "enrolment not read");
    EXPECT_EQ(FleetHealthText::enrollment(0, std::nullopt), "not enrolled");
    EXPECT_EQ(FleetHealthText::enrollment(1, std::nullopt), "enrolled");
}
