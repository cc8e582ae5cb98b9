#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/hub/hub_test_support.h"
#include "vantorel/state/alerts/alerts_state.h"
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

// A state row that appears while a scan makes its review rows stands beside
// them once the refresh is done, newest first.
TEST(ReviewsRepublish, AlertsChangedDuringAScanKeepTheirRowsBesideTheReviewRows) {
    hubtest::Hub hub;
    const std::string root = hubtest::makeRoot("republish-alerts");
    for (int i = 0; i < 3; ++i)
        hubtest::writeRecord(root, {.id = "qev_h" + std::to_string(i), .findings = {hubtest::Finding{}}});
    hub.configure([&](qevkit::QevConfig& c) {
        c.watchRoots = {root};
        c.autoPushHighToAlerts = true;
    });
    std::atomic<bool> scanning{false};
    std::atomic<bool> go{false};
    auto& state = hub.make([&](vantorel::HubContext& context) {
        context.neighbours.afterScan = [&](const std::vector<qevkit::QevReview>&) {
            scanning = true;
            for (int waited = 0; !go && waited < 10'000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    });
    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return scanning.load(); }));
    qevkit::AlertLedger::StateSources sources;
    sources.envCheck = {qevkit::EnvCheckState::Kind::problem, "git is missing"};
    state.alerts().rebuild(sources, true, state.reviews().sharedReviews(), std::chrono::system_clock::now());
    go = true;
    ASSERT_TRUE(waitUntil([&] { return done; }));

    std::vector<std::string> ids;
    for (const auto& row : state.alerts().publishedAlerts()) ids.push_back(row.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"env.problem", "qev-high-qev_h0", "qev-high-qev_h1", "qev-high-qev_h2"}));
    const auto& rows = state.alerts().publishedAlerts();
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [](const auto& a, const auto& b) { return a.createdAt > b.createdAt; }));
}
