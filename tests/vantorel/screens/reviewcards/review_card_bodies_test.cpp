// Through the hub: the refresh publishes reviews without their findings'
// long texts, and a review card opened on one shows them, read again from
// the record, in its finding cards and in "Copy all findings".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include "qevkit-ui/kit/kit_text.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/screens/reviewcards/review_card.h"
#include "vantorel/state/reviews/reviews_state.h"

TEST(ReviewCardBodies, APublishedReviewLeavesTheLongTextsOutAndItsCardReadsThemAgain) {
    hubtest::Hub hub;
    const std::string root = hubtest::makeRoot("bodies-shop");
    // The record holds one HIGH finding whose detail, evidence and fix are all filled in, so any
    // empty text seen later comes from the refresh and not from the file.
    testsupport::writeFile(root + "/.qev/findings/qev_b1.json",
                           R"json({"id": "qev_b1", "created_at": "2025-03-01T10:00:00Z",
      "project": {"id": "shop", "display_name": "shop", "repo_root": ")json" +
                               root + R"json("},
      "scope": "last-work", "headline": "QEV · review",
      "members": {"zen": {"ran": true, "verdict": "FLAG", "summary": "", "findings": [
        {"severity": "HIGH", "title": "Unchecked index", "detail": "The index comes from the request.",
         "evidence": "rows[i]", "fix": "check i against rows.size()"}]}}})json");
    // Only this root is watched, so the refresh can publish at most this one review; the size
    // check below depends on that.
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {root}; });
    vantorel::AppState& state = hub.make();
    bool done = false;
    // The refresh answers through the callback, so the test polls the flag instead of reading the
    // state right away.
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    ASSERT_EQ(state.reviews().qevReviews().size(), 1u);
    const qevkit::QevReview& published = state.reviews().qevReviews().front();
    // The published copy is flagged as lacking its long texts and its detail is empty, yet the
    // severity count still sees the one HIGH finding, so counts survive the stripping.
    EXPECT_TRUE(published.bodiesLeftOut);
    EXPECT_TRUE(published.members.front().findings.front().detail.empty());
    EXPECT_EQ(published.highCount(), 1);

    std::string copied;
    vantorel::ReviewCardHooks hooks;
    // This hook returns the detail of whatever review it is handed, so the copied text can equal
    // the long detail only if the card passes a review read again from the record rather than the
    // stripped published one.
    hooks.allFindingsText = [](const qevkit::QevReview& r) { return r.members.front().findings.front().detail; };
    hooks.copyText = [&](const std::string& text) { copied = text; };
    vantorel::QevReviewCard card(state, published, hooks);
    card.resize(720, 400);
    card.show();
    // The card opens by itself because its finding is HIGH, so the detail text below exists
    // without a click.
    ASSERT_TRUE(card.expanded());
    auto* detail = card.findChild<qevkitui::KitText*>("seat-card-detail");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->text(), "The index comes from the request.");
    EXPECT_TRUE(card.findChild<QWidget*>("seat-card-evidence-toggle"));
    card.findChild<QAbstractButton*>("review-card-copy-all")->click();
    EXPECT_EQ(copied, "The index comes from the request.");
}
