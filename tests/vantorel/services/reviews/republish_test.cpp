#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/hub/hub_test_support.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

using hubtest::waitUntil;

bool refreshedOnce(vantorel::AppState& state) {
    bool done = false;
    state.refreshQev([&] { done = true; });
    return waitUntil([&] { return done; });
}

std::int64_t highCountOf(vantorel::AppState& state, const std::string& id) {
    for (const auto& review : state.reviews().qevReviews())
        if (review.id == id) return review.highCount();
    return -1;
}

std::string statusIn(vantorel::AppState& state, const std::string& id) {
    for (const auto& review : state.reviews().qevReviews())
        if (review.id == id) return review.status;
    return "(absent)";
}

}  // namespace

// A list equal to the one shown, made by a scan or an acknowledgement, is
// not published again; one with a review changed is published once.
TEST(ReviewsRepublish, AChangedReviewIsRepublishedAnEqualListIsNot) {
    hubtest::Hub hub;
    const std::string root = hubtest::makeRoot("republish");
    for (int i = 0; i < 4; ++i) hubtest::writeRecord(root, {.id = "qev_r" + std::to_string(i)});
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {root}; });
    auto& state = hub.make();
    ASSERT_TRUE(refreshedOnce(state));
    ASSERT_EQ(state.reviews().qevReviews().size(), 4u);
    int published = 0;
    QObject::connect(&state.reviews(), &vantorel::ReviewsState::qevReviewsChanged, [&] { ++published; });

    state.ackQev({"qev_r1"});
    ASSERT_TRUE(waitUntil([&] { return statusIn(state, "qev_r1") == "read"; }));
    EXPECT_EQ(published, 1);
    // Acknowledged again: an equal list.
    state.ackQev({"qev_r1"});
    EXPECT_EQ(published, 1);
    // The next scan applies the acknowledgement itself: a list of its own,
    // equal to the one shown.
    ASSERT_TRUE(refreshedOnce(state));
    EXPECT_EQ(published, 1);
    EXPECT_EQ(statusIn(state, "qev_r1"), "read");

    // One review gains a finding: published once, with the change.
    hubtest::writeRecord(root, {.id = "qev_r2", .findings = {hubtest::Finding{}}});
    ASSERT_TRUE(refreshedOnce(state));
    EXPECT_EQ(published, 2);
    EXPECT_EQ(highCountOf(state, "qev_r2"), 1);
    EXPECT_EQ(statusIn(state, "qev_r1"), "read");

    // Nothing changed since: nothing published.
    ASSERT_TRUE(refreshedOnce(state));
    EXPECT_EQ(published, 2);
}
