// The review console over a record too large to make in place: its record
// is made on the worker pool from a snapshot of the reviews and filters, and
// only the newest request's answer reaches the screen. A refresh of the
// reviews that lands while a filter change is being worked out leaves the
// answer to both on screen, never the older one.
#include <gtest/gtest.h>

#include <thread>

#include "support/hub/hub_test_support.h"
#include "support/review/console_built.h"
#include "vantorel/screens/ledger/findings_ledger_view.h"
#include "vantorel/screens/review/qev_pipeline_view.h"
#include "vantorel/screens/review/review_console_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

using vantorel::QevPipelineView;

struct LargeRecord : ::testing::Test {
    hubtest::Hub hub;
    std::string alpha, beta;
    static constexpr int kPerRoot = 300;

    void SetUp() override {
        alpha = hubtest::makeRoot("alpha");
        beta = hubtest::makeRoot("beta");
        for (int n = 0; n < kPerRoot; ++n) {
            const std::string minute = std::to_string(10 + n % 50);
            hubtest::writeRecord(alpha, {.id = "qev_a_" + std::to_string(n),
                                         .createdAt = "2025-03-01T10:" + minute + ":00Z",
                                         .projectName = "alpha"});
            hubtest::writeRecord(beta, {.id = "qev_b_" + std::to_string(n),
                                        .createdAt = "2025-03-01T11:" + minute + ":00Z",
                                        .projectName = "beta"});
        }
        hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {alpha, beta}; });
    }

    vantorel::AppState& loaded() {
        auto& state = hub.make();
        bool done = false;
        state.refreshQev([&] { done = true; });
        EXPECT_TRUE(hubtest::waitUntil([&] { return done; }));
        return state;
    }

    static std::vector<std::string> ledgerIds(QevPipelineView& view) {
        auto* ledger = view.findChild<vantorel::FindingsLedgerView*>("findings-ledger");
        if (!ledger) return {};
        ledger->setShowsEveryLine(true);
        return ledger->shownIds();
    }
};

TEST_F(LargeRecord, IsMadeOnTheWorkerPool) {
    auto& state = loaded();
    ASSERT_GT(state.reviews().qevReviews().size(), QevPipelineView::kReviewsMadeInPlace);
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    ASSERT_TRUE(hubtest::waitUntil([&] { return view.recordMadeOn() != std::thread::id(); }));
    EXPECT_NE(view.recordMadeOn(), std::this_thread::get_id());
    EXPECT_EQ(ledgerIds(view).size(), static_cast<std::size_t>(2 * kPerRoot));
}

TEST_F(LargeRecord, RefreshLandingDuringAFilterChangeLeavesTheNewestAnswer) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    ASSERT_TRUE(hubtest::waitUntil([&] { return ledgerIds(view).size() == 2u * kPerRoot; }));

    // The filter changes (its answer is being made) and, before it lands, a
    // refresh publishes a new review of the filtered project.
    view.console().editFilters([&](qevkit::ConsoleFilters& f) { f.projectFilter = alpha; });
    hubtest::writeRecord(alpha, {.id = "qev_a_new", .createdAt = "2025-03-02T09:00:00Z", .projectName = "alpha"});
    bool refreshed = false;
    state.refreshQev([&] { refreshed = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return refreshed; }));

    auto newest = [&] {
        const auto ids = ledgerIds(view);
        const bool hasNew = std::find(ids.begin(), ids.end(), "qev_a_new") != ids.end();
        const bool onlyAlpha =
            std::none_of(ids.begin(), ids.end(), [](const std::string& id) { return id.starts_with("qev_b_"); });
        return hasNew && onlyAlpha && ids.size() == kPerRoot + 1u;
    };
    ASSERT_TRUE(hubtest::waitUntil(newest));
    // Whatever was still on its way is older, and stays off the screen.
    hubtest::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(newest());
    EXPECT_EQ(view.board()->projectReviewCount(), kPerRoot + 1);
}

}  // namespace
