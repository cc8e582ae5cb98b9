/*
 * Tests the choice of newly arrived reviews to announce. surface takes the scanned reviews, ids
 * already known, a minimum severity and the caller's set of handled keys; with no known ids it
 * treats the scan as the first one and only records keys. Keys are written into the caller's set,
 * so a second call with the same set announces nothing.
 */
#include <gtest/gtest.h>

#include "qevkit/review/refresh/new_reviews.h"

namespace {

// A panel-complete unread review with one member holding a single finding of the given severity;
// an empty severity leaves the member without findings.
qevkit::QevReview newReview(std::string id, std::string severity = "LOW") {
    qevkit::QevReview r;
    r.id = std::move(id);
    r.status = "unread";
    r.panelComplete = true;
    qevkit::QevMemberResult member;
    member.name = "zizev";
    member.ran = true;
    if (!severity.empty()) {
        qevkit::QevFindingItem item;
        item.severity = severity;
        member.findings.push_back(item);
    }
    r.members.push_back(member);
    return r;
}

std::vector<std::string> newIds(const std::vector<const qevkit::QevReview*>& reviews) {
    std::vector<std::string> out;
    for (const auto* r : reviews) out.push_back(r->id);
    return out;
}

TEST(NewReviewsTest, TheFirstScanOnlyMarksWhatExists) {
    std::vector<qevkit::QevReview> scanned;
    for (int i = 0; i < 10; ++i) scanned.push_back(newReview("r" + std::to_string(i), "HIGH"));
    std::set<std::string> alerted;
    // With no known ids all ten reviews are marked but none announced, leaving one key per review.
    EXPECT_TRUE(qevkit::NewReviews::surface(scanned, {}, "MED", alerted).empty());
    EXPECT_EQ(alerted.size(), 10u);
}

// Marking from keys built apart leaves the same set as the first scan's
// own marking, whichever set is the larger.
TEST(NewReviewsTest, FirstScanKeysBuiltApartMarkTheSame) {
    std::vector<qevkit::QevReview> scanned;
    for (int i = 0; i < 6; ++i) scanned.push_back(newReview("r" + std::to_string(i), "HIGH"));
    // The unseen reviews are worked out once and shared, so both marking paths start from the same
    // list.
    const auto unseen = qevkit::NewReviews::unseen(scanned, {});
    for (std::set<std::string> before :
         {std::set<std::string>{}, std::set<std::string>{"qev-panel-r1"},
          std::set<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", qevkit::NewReviews::surfacedKey("r2")}}) {
        auto marked = before, joined = before;
        // surfaceUnseen called with true and markFirstScan fed surfacedKeys of the same reviews
        // must leave equal sets from every start, including one with unrelated keys and one that
        // already holds a surfaced key.
        qevkit::NewReviews::surfaceUnseen(unseen, true, "MED", marked);
        qevkit::NewReviews::markFirstScan(qevkit::NewReviews::surfacedKeys(unseen), joined);
        EXPECT_EQ(joined, marked);
    }
}

TEST(NewReviewsTest, WhichArrivalsAreAnnouncedMarkedOrLeftQuiet) {
    auto read = newReview("read", "HIGH");
    read.status = "read";
    auto seed = newReview("x_seed", "HIGH");
    auto quiet = newReview("quiet", "LOW");
    auto truncated = newReview("truncated", "LOW");
    truncated.target = qevkit::QevReviewTarget{};
    truncated.target->diffTruncated = true;
    auto unknown = newReview("unknown", "WEIRD");
    auto high = newReview("high", "HIGH");
    // Against MED, read and seed reviews are never announced, a plain LOW one stays quiet, while a
    // truncated diff or an unrecognised severity is announced despite LOW, and "old" is skipped as
    // known; announcements follow scan order.
    std::vector<qevkit::QevReview> scanned = {read, seed, quiet, truncated, unknown, high, newReview("old", "HIGH")};
    std::set<std::string> alerted;
    auto announced = qevkit::NewReviews::surface(scanned, {"old"}, "MED", alerted);
    EXPECT_EQ(newIds(announced), (std::vector<std::string>{"truncated", "unknown", "high"}));
    EXPECT_TRUE(alerted.contains("qev-surfaced-x_seed"));
    EXPECT_FALSE(alerted.contains("qev-surfaced-quiet"));
    EXPECT_FALSE(alerted.contains("qev-surfaced-read"));
    // Handled once, never again.
    EXPECT_TRUE(qevkit::NewReviews::surface(scanned, {"old"}, "MED", alerted).empty());
}

}  // namespace
