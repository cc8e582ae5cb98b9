#include <gtest/gtest.h>

#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/seats/qev_review_card_copy.h"
#include "qevkit/review/seats/qev_seat_scorecard.h"

namespace qevkit {
namespace {

using Kind = QevSeatVerdictKind;
// Only offsets from this instant matter, such as the later verdict one second after it.
const TimePoint t0{std::chrono::seconds{1'780'000'000}};

QevFindingItem finding(std::string severity, std::string title, std::optional<std::string> fingerprint = std::nullopt) {
    QevFindingItem f;
    f.severity = std::move(severity);
    f.title = std::move(title);
    f.file = "src/a.c";
    f.line = 7;
    f.fingerprint = std::move(fingerprint);
    return f;
}

QevMemberResult member(std::string name, bool ran, std::vector<QevFindingItem> findings) {
    QevMemberResult m;
    m.name = std::move(name);
    m.ran = ran;
    m.findings = std::move(findings);
    return m;
}

QevReview scoredReview(std::string id, std::vector<QevMemberResult> members) {
    QevReview r;
    r.id = std::move(id);
    r.projectName = "shop";
    r.members = std::move(members);
    return r;
}

// A fingerprint is trimmed before use; a blank one falls back to severity-title-file-line, and an
// item with no file and no line leaves an empty file slot and 0.
TEST(QevSeatScorecard, KeysFindingsByFingerprintOrTheirId) {
    EXPECT_EQ(QevSeatScorecard::findingKey(finding("HIGH", "t", " fp-9\n")), "fp-9");
    EXPECT_EQ(QevSeatScorecard::findingKey(finding("HIGH", "t", " \t")), "HIGH-t-src/a.c-7");
    QevFindingItem bare;
    bare.severity = "LOW";
    bare.title = "x";
    EXPECT_EQ(QevSeatScorecard::findingKey(bare), "LOW-x--0");
}

// The verdict store names one file for a composed and a decomposed "café";
// the scorecard must count such a verdict against its finding too.
TEST(QevSeatScorecard, CanonicallyEquivalentIdentitiesMeet) {
    const std::vector<QevReview> reviews{
        scoredReview("caf\u00e9",
                     {member("Z\u00e9n", true, {finding("HIGH", "a", "f-\u00e9"), finding("LOW", "b", "g")})}),
    };
    const std::vector<QevSeatVerdict> verdicts{
        QevSeatVerdict::make("cafe\u0301", "ze\u0301n", "f-e\u0301", Kind::confirmed, t0),
        QevSeatVerdict::make("cafe\u0301", "Ze\u0301n", "g", Kind::refuted, t0),
    };
    // Both verdicts differ from the record in composition, and the member name also in case, yet
    // each lands: two raised, one of each kind, under one row.
    const auto scores = QevSeatScorecard::score(reviews, verdicts);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].raised, 2);
    EXPECT_EQ(scores[0].confirmed, 1);
    EXPECT_EQ(scores[0].refuted, 1);
}

TEST(QevSeatScorecard, CountsEachRaisedFindingOnceWithItsCurrentVerdict) {
    // Zen's raised count traced: r1 gives "fa" once, since its duplicate in the member and in the
    // repeated r1 record collapse, plus LOW-b; r2 adds its own LOW-b, so 3. "Zen " is trimmed and
    // lower-cased and counts though it did not run; the blank-named member is dropped.
    const std::vector<QevReview> reviews{
        scoredReview(
            "r1", {member("Zen ", false, {finding("HIGH", "a", "fa"), finding("HIGH", "a", "fa"), finding("LOW", "b")}),
                   member("echo", true, {finding("MED", "c")}), member("  ", true, {finding("LOW", "ignored")})}),
        scoredReview("r2", {member("zen", true, {finding("LOW", "b")}), member("zizev", true, {finding("LOW", "z")}),
                            member("obsidian", true, {finding("INFO", "o")})}),
        scoredReview("r1", {member("zen", true, {finding("HIGH", "a", "fa")})}),  // the same record again
    };
    // The latest verdict per finding wins, so r1/fa ends confirmed; verdicts for an ungiven
    // record, a finding never raised, or another seat's finding count nowhere, leaving r2's LOW-b
    // unjudged.
    const std::vector<QevSeatVerdict> verdicts{
        QevSeatVerdict::make("r1", "ZEN", "fa", Kind::refuted, t0),
        QevSeatVerdict::make("r1", "zen", "fa", Kind::confirmed, t0 + std::chrono::seconds(1)),  // changed mind
        QevSeatVerdict::make("r1", "zen", "LOW-b-src/a.c-7", Kind::refuted, t0),
        QevSeatVerdict::make("r9", "zen", "fa", Kind::confirmed, t0),                // a record not given
        QevSeatVerdict::make("r2", "zen", "gone", Kind::artifact, t0),               // a finding that no longer exists
        QevSeatVerdict::make("r2", "echo", "LOW-b-src/a.c-7", Kind::retracted, t0),  // another seat's finding
    };
    const auto scores = QevSeatScorecard::score(reviews, verdicts);
    ASSERT_EQ(scores.size(), 4u);
    // Rows come out in name order, not record or seat order.
    EXPECT_EQ(scores[0], (QevSeatScore{"echo", 1, 0, 0, 0, 0}));
    EXPECT_EQ(scores[1], (QevSeatScore{"obsidian", 1, 0, 0, 0, 0}));
    EXPECT_EQ(scores[2], (QevSeatScore{"zen", 3, 1, 1, 0, 0}));
    EXPECT_EQ(scores[3], (QevSeatScore{"zizev", 1, 0, 0, 0, 0}));
    EXPECT_EQ(scores[2].unjudged(), 1);
    // 0.5 is one refuted out of the two judged findings, not out of the three raised.
    EXPECT_EQ(scores[2].refutedRate(), 0.5);

    // No records, or a seat that raised nothing, give no rows.
    EXPECT_TRUE(QevSeatScorecard::score(std::vector<QevReview>{}, verdicts).empty());
    EXPECT_TRUE(QevSeatScorecard::score(std::vector<QevReview>{scoredReview("r", {member("zen", true, {})})}, verdicts)
                    .empty());
}

// A record with no member that ran, or with no members, gets the unmeasured face; once a seat ran,
// no findings read as INFO, otherwise the highest severity shows, HIGH over LOW.
TEST(QevReviewCardCopy, ShowsNoSeverityForARecordNoSeatRead) {
    const QevReview unread = scoredReview("r", {member("zen", false, {finding("HIGH", "a")})});
    EXPECT_EQ(QevReviewCardCopy::severityBadge(unread), (QevReviewCardCopy::SeverityFace{"not reviewed", false}));
    EXPECT_EQ(QevReviewCardCopy::severityBadge(scoredReview("r", {})),
              (QevReviewCardCopy::SeverityFace{"not reviewed", false}));
    EXPECT_EQ(QevReviewCardCopy::spokenLabel(unread), "not reviewed, shop");

    const QevReview quiet = scoredReview("r", {member("zen", true, {})});
    EXPECT_EQ(QevReviewCardCopy::severityBadge(quiet), (QevReviewCardCopy::SeverityFace{"INFO", true}));
    const QevReview high = scoredReview("r", {member("zen", true, {finding("LOW", "a"), finding("HIGH", "b")})});
    EXPECT_EQ(QevReviewCardCopy::spokenLabel(high), "HIGH review, shop");
    EXPECT_EQ(QevReviewCardCopy::unmeasuredGlyph, "circle.slash");
}

}  // namespace
}  // namespace qevkit
