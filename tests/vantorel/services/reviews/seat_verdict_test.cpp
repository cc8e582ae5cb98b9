/*
 * Checks acknowledgements and per-seat verdicts on QEV reviews through the hub. VerdictRig watches
 * one root, alpha, with high findings pushed to alerts, and keeps every id the hub marks consumed
 * in its inbox. It also points the verdict folder at a path under the test root. Each test writes
 * records, refreshes, then acts. The tests cover acknowledging through to the review list, the
 * stored acknowledgements, the inbox and the alert rows; picking the worst finding still unjudged
 * and recording a verdict on it; and the handling of a verdict folder that is absent or cannot be
 * made.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/review/records/qev_acknowledgements.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/services/reviews/seat_verdict_service.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

using hubtest::waitUntil;

struct VerdictRig {
    hubtest::Hub hub;
    std::string alpha = hubtest::makeRoot("alpha");
    std::set<std::string> consumed;

    vantorel::AppState& make() {
        hub.configure([&](qevkit::QevConfig& c) {
            c.watchRoots = {alpha};
            c.autoPushHighToAlerts = true;
        });
        auto& state = hub.make([&](vantorel::HubContext& c) {
            // The stub writes into this rig's consumed set, which gathers ids over every call.
            c.neighbours.markInboxConsumed = [this](const std::set<std::string>& ids, const std::vector<std::string>&) {
                consumed.insert(ids.begin(), ids.end());
            };
        });
        // The folder is set after make and before any verdict is recorded.
        state.seatVerdicts().setQevSeatVerdictDirectory(testsupport::TestEnv::current().root + "/verdicts");
        return state;
    }

    void refresh(vantorel::AppState& state) {
        bool done = false;
        state.refreshQev([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
};

bool hasRow(vantorel::AppState& state, const std::string& id) {
    for (const auto& row : state.alerts().publishedAlerts())
        if (row.id == id) return true;
    return false;
}

TEST(SeatVerdictTest, AcknowledgingWritesThroughToEveryStore) {
    VerdictRig rig;
    hubtest::writeRecord(rig.alpha, {.id = "qev_a1", .findings = {{"zizev", "HIGH"}}});
    hubtest::writeRecord(rig.alpha, {.id = "qev_a2", .createdAt = "2025-03-02T10:00:00Z"});
    auto& state = rig.make();
    rig.refresh(state);
    ASSERT_TRUE(hasRow(state, "qev-high-qev_a1"));
    ASSERT_EQ(state.reviews().qevStatus().unreadCount, 2);

    // qev_gone names no review: the unread count drops by one, yet both ids reach the stored
    // acknowledgements and the inbox.
    state.ackQev({"qev_a1", "qev_gone"});
    EXPECT_EQ(state.reviews().qevStatus().unreadCount, 1);
    for (const auto& review : state.reviews().qevReviews())
        EXPECT_EQ(review.status, review.id == "qev_a1" ? "read" : "unread") << review.id;
    auto acked = qevkit::QevService::ackedIds(rig.hub.defaults);
    EXPECT_TRUE(acked.contains("qev_a1"));
    EXPECT_TRUE(acked.contains("qev_gone"));
    EXPECT_EQ(rig.consumed, (std::set<std::string>{"qev_a1", "qev_gone"}));
    // The acknowledged review's high-finding alert row is withdrawn at once.
    EXPECT_FALSE(hasRow(state, "qev-high-qev_a1"));

    // The next refresh reads the same from the records and the acknowledgements.
    rig.refresh(state);
    // The refresh derives statuses again from the records and the stored acknowledgements, and
    // lands on the same count and no row.
    EXPECT_EQ(state.reviews().qevStatus().unreadCount, 1);
    EXPECT_FALSE(hasRow(state, "qev-high-qev_a1"));
}

TEST(SeatVerdictTest, TheWorstUnjudgedFindingIsTheFirstOfTheHighestRankInSeatOrder) {
    VerdictRig rig;
    // In qev_mixed the HIGH finding comes second, so rank beats position.
    hubtest::writeRecord(rig.alpha, {.id = "qev_mixed", .findings = {{"zizev", "MED"}, {"zen", "HIGH"}}});
    // In qev_tie both findings are HIGH; the expected pick, zizev, is listed second, which shows
    // ties follow seat order, not record order.
    hubtest::writeRecord(rig.alpha, {.id = "qev_tie", .findings = {{"zen", "HIGH"}, {"zizev", "HIGH"}}});
    auto& state = rig.make();
    rig.refresh(state);
    auto& verdicts = state.seatVerdicts();

    auto mixed = verdicts.worstUnjudgedFinding("qev_mixed");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->first.seat, qevkit::ReviewSeat::zen);
    EXPECT_FALSE(mixed->second.unavailable);

    auto tie = verdicts.worstUnjudgedFinding("qev_tie");
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->first.seat, qevkit::ReviewSeat::zizev);
    // An unknown review id has no control.
    EXPECT_FALSE(verdicts.worstUnjudgedFinding("nope").has_value());

    // Judging it through its control publishes the verdict and moves on.
    tie->second.record(qevkit::QevSeatVerdictKind::confirmed);
    ASSERT_EQ(state.reviews().qevSeatVerdicts().size(), 1u);
    // qevVerdict looks the verdict up by the finding key returned as first.
    EXPECT_EQ(verdicts.qevVerdict(tie->first), qevkit::QevSeatVerdictKind::confirmed);
    auto next = verdicts.worstUnjudgedFinding("qev_tie");
    ASSERT_TRUE(next);
    // With zizev judged, zen is the next unjudged finding.
    EXPECT_EQ(next->first.seat, qevkit::ReviewSeat::zen);
    next->second.record(qevkit::QevSeatVerdictKind::refuted);
    // Once every finding has a verdict, no control remains.
    EXPECT_FALSE(verdicts.worstUnjudgedFinding("qev_tie").has_value());
}

TEST(SeatVerdictTest, LoadingBeforeAnyVerdictCreatesNoFolder) {
    VerdictRig rig;
    auto& state = rig.make();
    state.loadQevSeatVerdicts();
    // Loading with nothing stored leaves the folder absent and sets no error.
    EXPECT_FALSE(std::filesystem::exists(state.seatVerdicts().qevSeatVerdictDirectory()));
    EXPECT_TRUE(state.reviews().qevSeatVerdicts().empty());
    EXPECT_FALSE(state.reviews().qevSeatVerdictError());
}

TEST(SeatVerdictTest, AFolderThatCannotBeMadeKeepsTheVerdictsAndSaysWhy) {
    VerdictRig rig;
    hubtest::writeRecord(rig.alpha, {.id = "qev_a1", .findings = {{"zizev", "HIGH"}}});
    auto& state = rig.make();
    rig.refresh(state);
    auto first = state.seatVerdicts().worstUnjudgedFinding("qev_a1");
    ASSERT_TRUE(first);
    first->second.record(qevkit::QevSeatVerdictKind::artifact);
    ASSERT_EQ(state.reviews().qevSeatVerdicts().size(), 1u);

    std::string blocked = testsupport::TestEnv::current().root + "/a-file";
    // A regular file at this path makes any folder beneath it impossible to create.
    testsupport::writeFile(blocked, "not a folder");
    state.seatVerdicts().setQevSeatVerdictDirectory(blocked + "/verdicts");
    auto verdict = qevkit::QevSeatVerdict::make("qev_a1", "zizev", "k", qevkit::QevSeatVerdictKind::confirmed,
                                                qevkit::TimePoint{});
    // Recording fails with nullopt, the verdict already held stays, and the error is set.
    EXPECT_EQ(state.seatVerdicts().recordQevVerdict(verdict), std::nullopt);
    EXPECT_EQ(state.reviews().qevSeatVerdicts().size(), 1u);
    ASSERT_TRUE(state.reviews().qevSeatVerdictError());
    auto control = state.seatVerdicts().worstUnjudgedFinding("qev_a1");
    EXPECT_FALSE(control.has_value());  // the one finding is judged
}

}  // namespace
