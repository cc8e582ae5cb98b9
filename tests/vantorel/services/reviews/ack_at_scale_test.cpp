/*
 * Tests acknowledgement on a record larger than SeatVerdictService::kReviewsAckedInPlace. In that
 * case the list marked read is built on the worker pool, and the acknowledged ids wait in
 * ackPending until it lands. The fixture writes the records, has the hub watch them and push HIGH
 * findings to alerts, and refreshes once before each test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "support/hub/hub_test_support.h"
#include "vantorel/services/reviews/seat_verdict_service.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

using hubtest::waitUntil;
using vantorel::SeatVerdictService;

// A record past what is acknowledged in place: every review unread, every
// third with a HIGH finding.
struct LargeRecord : ::testing::Test {
    hubtest::Hub hub;
    std::string alpha = hubtest::makeRoot("alpha");
    vantorel::AppState* state = nullptr;
    // The extra 50 keep the count above the limit whatever its value.
    static constexpr std::size_t kCount = SeatVerdictService::kReviewsAckedInPlace + 50;

    void SetUp() override {
        for (std::size_t i = 0; i < kCount; ++i) {
            hubtest::Record record{.id = "qev_" + std::to_string(i)};
            // qev_0, qev_3, qev_6 and so on get a HIGH finding. With autoPush set, each of them
            // publishes a row "qev-high-<id>".
            if (i % 3 == 0) record.findings = {{"zizev", "HIGH"}};
            hubtest::writeRecord(alpha, record);
        }
        hub.configure([&](qevkit::QevConfig& c) {
            c.watchRoots = {alpha};
            c.autoPushHighToAlerts = true;
        });
        state = &hub.make();
        bool done = false;
        // Waits for the refresh's callback, so every test starts with all kCount reviews loaded.
        state->refreshQev([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_EQ(state->reviews().qevReviews().size(), kCount);
    }

    std::string statusOf(const std::string& id) const {
        for (const auto& review : state->reviews().qevReviews())
            if (review.id == id) return review.status;
        // Returns "(absent)" rather than an empty status, so a missing review fails with a
        // readable value.
        return "(absent)";
    }
    bool hasRow(const std::string& id) const {
        for (const auto& row : state->alerts().publishedAlerts())
            if (row.id == id) return true;
        return false;
    }
};

// Acknowledging qev_0 and qev_1 marks both read, leaves qev_2 unread, drops the unread count by
// two, and removes qev_0's alert row while qev_3's stays.
TEST_F(LargeRecord, AcknowledgingMarksTheListReadOffTheGuiThread) {
    ASSERT_TRUE(hasRow("qev-high-qev_0"));
    auto& verdicts = state->seatVerdicts();
    state->ackQev({"qev_0", "qev_1"});
    // The ids wait while the list is made on the pool.
    EXPECT_EQ(verdicts.ackPending(), (std::set<std::string>{"qev_0", "qev_1"}));
    ASSERT_TRUE(waitUntil([&] { return verdicts.ackPending().empty(); }));
    // The list was built on a pool thread, not the test's.
    EXPECT_NE(verdicts.lastAckMadeOn(), std::this_thread::get_id());
    EXPECT_EQ(statusOf("qev_0"), "read");
    EXPECT_EQ(statusOf("qev_1"), "read");
    EXPECT_EQ(statusOf("qev_2"), "unread");
    EXPECT_EQ(state->reviews().qevStatus().unreadCount, static_cast<std::int64_t>(kCount - 2));
    EXPECT_FALSE(hasRow("qev-high-qev_0"));
    EXPECT_TRUE(hasRow("qev-high-qev_3"));
}

// Two acknowledgements are in flight when the list is replaced by a copy with one extra review,
// copied from the last one and renamed qev_new. Both answers must still apply to the newer list: 2
// of kCount + 1 become read, and qev_new stays unread.
TEST_F(LargeRecord, AListPublishedDuringAnAcknowledgementGetsItsAnswer) {
    auto& verdicts = state->seatVerdicts();
    state->ackQev({"qev_5"});
    state->ackQev({"qev_6"});
    // A refresh lands while the answers are made: a newer list, with one
    // review more.
    auto newer = std::make_shared<std::vector<qevkit::QevReview>>(state->reviews().qevReviews());
    newer->push_back(newer->back());
    newer->back().id = "qev_new";
    state->reviews().setQevReviews(newer);
    ASSERT_TRUE(waitUntil([&] { return verdicts.ackPending().empty(); }));
    EXPECT_EQ(state->reviews().qevReviews().size(), kCount + 1);
    EXPECT_EQ(statusOf("qev_new"), "unread");
    EXPECT_EQ(statusOf("qev_5"), "read");
    EXPECT_EQ(statusOf("qev_6"), "read");
    EXPECT_EQ(state->reviews().qevStatus().unreadCount, static_cast<std::int64_t>(kCount + 1 - 2));
}

}  // namespace
