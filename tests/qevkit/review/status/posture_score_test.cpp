/*
 * Turns reviews into a 0 to 100 posture score. Each finding on a still-open review subtracts its
 * severity weight, and the score is clamped to the bounds. A measured variant gives no score until
 * at least one review had a seat that ran. A coverage pair counts the reviews that had such a seat
 * against all of them.
 */
#include <gtest/gtest.h>

#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/status/qev_posture.h"

using qevkit::FindingLifecycle;
using qevkit::QevReview;
namespace QevPosture = qevkit::QevPosture;

namespace {

// Builds a review with one seat that holds one finding per severity given; ran marks whether that
// seat ran.
QevReview postureReview(std::vector<std::string> severities, std::optional<FindingLifecycle> lifecycle,
                        bool ran = true) {
    QevReview r;
    r.id = "r";
    r.lifecycle = lifecycle;
    qevkit::QevMemberResult member;
    member.name = "zizev";
    member.ran = ran;
    for (auto& s : severities) {
        qevkit::QevFindingItem item;
        item.severity = s;
        item.title = "t";
        member.findings.push_back(item);
    }
    r.members.push_back(member);
    return r;
}

// The weights are CRITICAL 20, HIGH 15, MEDIUM or MED 5 and LOW 1. Case is ignored but spaces are
// not trimmed, so " HIGH" weighs 0, as do unknown words, an empty word and an absent one.
TEST(PostureScore, SeverityWeightsByUpperCasedUntrimmedWord) {
    const std::pair<std::optional<std::string_view>, std::int64_t> cases[] = {
        {"CRITICAL", 20},  {"critical", 20}, {"high", 15},      {"HIGH", 15},  {" HIGH", 0},
        {"Medium", 5},     {"MED", 5},       {"low", 1},        {"INFO", 0},   {"UNKNOWN", 0},
        {"UNVERIFIED", 0}, {"", 0},          {std::nullopt, 0}, {"SEVERE", 0},
    };
    for (const auto& [word, weight] : cases)
        EXPECT_EQ(QevPosture::severityWeight(word), weight) << (word ? std::string(*word) : "<absent>");
}

// The score is 100 minus the weights on open reviews. For example, HIGH plus LOW is 15 + 1 = 16,
// giving 84. Six criticals give 120 and clamp to 0. Resolved, dismissed, verified and archived
// reviews are skipped, so only the "med" finding counts in the last case: 100 − 5 = 95.
TEST(PostureScore, OnlyOpenReviewsLowerTheScoreWithinItsBounds) {
    struct Case {
        const char* name;
        std::vector<QevReview> reviews;
        std::int64_t score;
    };
    const Case cases[] = {
        {"empty", {}, 100},
        {"six criticals clamp at 0",
         {postureReview({"CRITICAL", "CRITICAL", "CRITICAL"}, std::nullopt),
          postureReview({"CRITICAL", "CRITICAL", "CRITICAL"}, FindingLifecycle::created)},
         0},
        {"resolved does not count", {postureReview({"CRITICAL"}, FindingLifecycle::resolved)}, 100},
        {"no lifecycle counts", {postureReview({"CRITICAL"}, std::nullopt)}, 80},
        {"acknowledged counts, seat that did not run too",
         {postureReview({"HIGH", "LOW"}, FindingLifecycle::acknowledged, false)},
         84},
        {"dismissed, verified and archived do not count",
         {postureReview({"HIGH"}, FindingLifecycle::dismissed), postureReview({"HIGH"}, FindingLifecycle::verified),
          postureReview({"HIGH"}, FindingLifecycle::archived), postureReview({"med"}, FindingLifecycle::created)},
         95},
    };
    for (const auto& c : cases) EXPECT_EQ(QevPosture::calculatePostureScore(c.reviews), c.score) << c.name;
}

// The second argument decides whether there is any score: reviews whose seats never ran give
// nullopt, and so does an empty list. One review with a seat that ran is enough. The score is then
// taken from the first argument, so HIGH gives 85 even though that finding's own seat did not run.
TEST(PostureScore, NoScoreForReviewsNoSeatMeasured) {
    const std::vector<QevReview> unmeasured = {postureReview({}, std::nullopt, false),
                                               postureReview({}, std::nullopt, false)};
    const std::vector<QevReview> findings = {postureReview({"HIGH"}, std::nullopt, false)};
    EXPECT_EQ(QevPosture::measuredPostureScore(findings, unmeasured), std::nullopt);
    EXPECT_EQ(QevPosture::measuredPostureScore(findings, {}), std::nullopt);

    std::vector<QevReview> mixed = unmeasured;
    mixed.push_back(postureReview({}, std::nullopt, true));
    EXPECT_EQ(QevPosture::measuredPostureScore(findings, mixed), 85);
    // Coverage is {reviews with a seat that ran, all reviews}: {1, 3} here, and {0, 0} for an
    // empty list.
    EXPECT_EQ(QevPosture::postureCoverage(mixed), (qevkit::QevPostureCoverage{1, 3}));
    EXPECT_EQ(QevPosture::postureCoverage({}), (qevkit::QevPostureCoverage{0, 0}));
}

}  // namespace
