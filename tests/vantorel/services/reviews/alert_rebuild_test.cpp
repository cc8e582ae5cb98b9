/*
 * Tests AlertRebuildService, which merges alert rows on a worker pool and publishes them into
 * AlertsState. RebuildRig publishes 2000 review rows up front, and its input function hands the
 * service whatever rig.input holds when it is called. The tests check that the merge matches a
 * rebuild done in one go, that a newer rebuild drops an older one's answer, and that an answer
 * built against a ledger that has since changed is made again.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <thread>

#include "vantorel/services/reviews/alert_rebuild_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/alerts/alerts_state.h"

namespace {

using vantorel::AlertRebuildService;

// Each review is unread, has a complete panel and one HIGH finding, so each yields one alert row,
// such as "qev-high-r7" for r7.
qevkit::AlertLedger::Reviews rebuildReviews(int count) {
    auto list = std::make_shared<std::vector<qevkit::QevReview>>();
    for (int i = 0; i < count; ++i) {
        qevkit::QevReview review;
        review.id = "r" + std::to_string(i);
        review.projectName = "Alpha";
        review.repoRoot = "/work/alpha";
        review.status = "unread";
        review.panelComplete = true;
        qevkit::QevMemberResult member;
        member.name = "zizev";
        member.ran = true;
        member.findings.push_back(qevkit::QevFindingItem{.severity = "HIGH", .title = "t"});
        review.members.push_back(member);
        list->push_back(std::move(review));
    }
    return list;
}

// A hard collision of two sessions at /work/app; its row is looked up by c.id.
qevkit::Collision rebuildCollision() {
    qevkit::Collision c;
    c.id = "collision.root./work/app";
    c.gitRoot = "/work/app";
    c.projectLabel = "app";
    c.severity = qevkit::CollisionSeverity::hard;
    c.sessionCount = 2;
    c.sessionIds = {"a", "b"};
    return c;
}

bool rebuildHasRow(const vantorel::AlertsState& alerts, const std::string& id) {
    for (const auto& row : alerts.publishedAlerts())
        if (row.id == id) return true;
    return false;
}

// The alerts of a long review list, their sources as a test sets them.
struct RebuildRig {
    vantorel::AlertsState alerts;
    vantorel::WorkerPool pool{2};
    AlertRebuildService::Input input;
    // input is declared before service, so it exists when the service is built. The lambda reads
    // it at each call, so edits to rig.input before rebuild() are seen.
    AlertRebuildService service{{alerts, pool, [this] { return input; }}};

    RebuildRig() {
        input.autoPush = true;
        input.reviews = rebuildReviews(2000);
        input.now = std::chrono::system_clock::now();
        // Publishes the 2000 review rows on this thread before any test runs.
        alerts.rebuild(input.sources, true, input.reviews, input.now);
    }
    bool settled() {
        return QTest::qWaitFor([&] { return !service.pending(); }, 10'000);
    }
};

TEST(AlertRebuild, ACollisionsRowsAreMergedOffTheGuiThreadAsARebuildInOneGoMakesThem) {
    RebuildRig rig;
    ASSERT_EQ(rig.alerts.publishedAlerts().size(), 2000u);
    rig.input.sources.collisions = {rebuildCollision()};
    QSignalSpy changed(&rig.alerts, &vantorel::AlertsState::alertsChanged);
    rig.service.rebuild();
    // Nothing merged on this thread: the rows land later.
    EXPECT_TRUE(rig.service.pending());
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(rig.service.lastRowsMadeOn(), std::this_thread::get_id());

    // whole is first rebuilt without sources, as the rig was, then with the collision: 2000 review
    // rows plus 1 collision row make 2001.
    vantorel::AlertsState whole;
    whole.rebuild({}, true, rig.input.reviews, rig.input.now);
    whole.rebuild(rig.input.sources, true, rig.input.reviews, rig.input.now);
    ASSERT_EQ(whole.publishedAlerts().size(), 2001u);
    // First-seen times are the ledgers' own: compare all but them.
    auto withoutTimes = [](std::vector<qevkit::AlertItem> rows) {
        for (auto& row : rows) row.createdAt = {};
        return rows;
    };
    EXPECT_EQ(withoutTimes(rig.alerts.publishedAlerts()), withoutTimes(whole.publishedAlerts()));
}

// The first rebuild adds the collision and the second comes after it is cleared. No collision row
// remains and alertsChanged never fires, so the older answer was never published, not even
// briefly.
TEST(AlertRebuild, ANewerRebuildDropsAnOlderOnesAnswer) {
    RebuildRig rig;
    QSignalSpy changed(&rig.alerts, &vantorel::AlertsState::alertsChanged);
    rig.input.sources.collisions = {rebuildCollision()};
    rig.service.rebuild();
    // The collision is gone again before the first answer lands.
    rig.input.sources.collisions.clear();
    rig.service.rebuild();
    ASSERT_TRUE(rig.settled());
    // Gives any late delivery 50 ms to arrive before the checks.
    QTest::qWait(50);
    EXPECT_FALSE(rebuildHasRow(rig.alerts, "collision.root./work/app"));
    EXPECT_EQ(changed.count(), 0);
}

// The dismissal happens on this thread while the merge runs, so the answer was built against the
// older ledger. The rows made again keep the collision and r7 stays dismissed: 2000 - 1 + 1 =
// 2000.
TEST(AlertRebuild, AnAnswerWhoseLedgerMovedOnIsMadeAgain) {
    RebuildRig rig;
    rig.input.sources.collisions = {rebuildCollision()};
    rig.service.rebuild();
    rig.alerts.dismissAlert("qev-high-r7");
    ASSERT_TRUE(rig.settled());
    EXPECT_TRUE(rebuildHasRow(rig.alerts, "collision.root./work/app"));
    EXPECT_FALSE(rebuildHasRow(rig.alerts, "qev-high-r7"));
    EXPECT_EQ(rig.alerts.publishedAlerts().size(), 2000u);
    EXPECT_NE(rig.service.lastRowsMadeOn(), std::this_thread::get_id());
}

}  // namespace
