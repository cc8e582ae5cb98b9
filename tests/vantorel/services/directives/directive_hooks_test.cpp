// The hub's hook after a review scan, over a real home: the new reviews'
// directives land under the lane bus and the board can read the outcome.
#include "vantorel/services/directives/directive_hooks.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <filesystem>

#include "qevkit/directives/board/directive_board.h"
#include "support/test_env.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/notifications/desktop_notifications.h"

namespace {

qevkit::QevReview reviewAt(qevkit::TimePoint at) {
    qevkit::QevReview r;
    r.id = "rev-after-start";
    r.createdAt = at;
    r.projectName = "app";
    r.repoRoot = "/work/app";
    r.path = "/work/app/.qev/findings/rev-after-start.json";
    qevkit::QevMemberResult seat;
    seat.name = "zizev";
    seat.ran = true;
    qevkit::QevFindingItem item;
    item.severity = "HIGH";
    item.title = "Unchecked length";
    item.issueFingerprint = "fp-len";
    seat.findings = {item};
    r.members = {seat};
    return r;
}

}  // namespace

TEST(DirectiveHooks, AfterScanDirectsNewReviewsAndKeepsTheOutcome) {
    const auto& env = testsupport::TestEnv::current();
    auto clock = std::make_shared<qevkit::ManualClock>();
    // A bus nobody owns: nothing can be shown, and nothing is attempted.
    vantorel::DesktopNotifications notifications(QDBusConnection("vantorel-test-no-bus"), {});
    vantorel::HubNeighbours neighbours;
    vantorel::installDirectives(neighbours, env.paths, notifications, clock);
    ASSERT_TRUE(neighbours.afterScan);
    ASSERT_TRUE(neighbours.lastDirection);
    EXPECT_FALSE(neighbours.lastDirection().has_value());

    neighbours.afterScan({});  // the first scan starts the record
    clock->advance(std::chrono::minutes(1));
    neighbours.afterScan({reviewAt(clock->now())});
    const auto outcome = neighbours.lastDirection();
    ASSERT_TRUE(outcome.has_value());
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ((*outcome)->directedReviews, std::vector<std::string>{"rev-after-start"});

    const auto reading = qevkit::DirectiveBoard::read(qevkit::DirectiveBoard::liveBusRoot(env.home), clock->now());
    ASSERT_TRUE(std::holds_alternative<qevkit::DirectiveBoard::Rows>(reading));
    EXPECT_EQ(std::get<qevkit::DirectiveBoard::Rows>(reading).rows.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(env.home + "/.tessary/lane-bus/repo-app"));
}
