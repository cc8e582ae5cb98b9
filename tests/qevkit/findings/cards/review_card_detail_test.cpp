// The expanded card's panel detail: six findings per seat and a "more"
// line, owner lines asked for the shown findings only, other members'
// blocks, and the verdict a finding card records.
#include <gtest/gtest.h>

#include "card_fixtures.h"
#include "qevkit/findings/cards/review_card_detail.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/review/seats/qev_seat_scorecard.h"
#include "qevkit/review/seats/seat_reason_copy.h"

using namespace qevkit;
using namespace cardtest;

// The seat keyed zen is named "Duz" in the more line. Exactly six findings give no more line, and
// above six the line counts the rest: 9 − 6 = 3.
TEST(ReviewCardDetail, ASeatShowsSixFindingsAndSaysHowManyMore) {
    struct Case {
        int count;
        std::optional<std::string> more;
    } cases[] = {
        {6, std::nullopt},
        {7, "+ 1 more from Duz — pick Duz above to see them all"},
        {9, "+ 3 more from Duz — pick Duz above to see them all"},
    };
    for (const auto& c : cases) {
        // The fixture review has the id "r1". many(n) makes n findings titled f0, f1 and so on, as
        // the keys in the next test show.
        auto r = std::make_shared<const QevReview>(review({member("zen", true, many(c.count))}));
        const auto groups = ReviewCardDetail::seatGroups(r);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].shown.size(), 6u);
        EXPECT_EQ(groups[0].moreLine, c.more);
    }
}

// zen raises eight, echo two and zizev none. The lookup must run once, and only for shown
// findings: echo's two and zen's first six. zen's f6 and f7 and the empty zizev are never asked.
TEST(ReviewCardDetail, OwnerLinesAreAskedOnceForTheShownFindingsOnly) {
    auto r = std::make_shared<const QevReview>(
        review({member("zen", true, many(8)), member("echo", true, many(2)), member("zizev", true)}));
    int calls = 0;
    std::vector<std::string> asked;
    // Each pair holds a key of the form review#seat#index and the finding itself. The test records
    // both to check the order.
    const auto lines = ReviewCardDetail::ownerLines(r, [&](const auto& pairs) {
        ++calls;
        for (const auto& [key, item] : pairs) asked.push_back(key + "=" + item->title);
        // The callback answers for one key only, and the result must carry that answer through
        // unchanged.
        return ReviewCardDetail::OwnerLines{{"r1#zen#0", {"crew-a", std::nullopt, std::nullopt, false}}};
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"r1#echo#0=f0", "r1#echo#1=f1", "r1#zen#0=f0", "r1#zen#1=f1",
                                               "r1#zen#2=f2", "r1#zen#3=f3", "r1#zen#4=f4", "r1#zen#5=f5"}));
    EXPECT_EQ(lines.at("r1#zen#0").owner, "crew-a");
    // With an empty callback the result is an empty map.
    EXPECT_TRUE(ReviewCardDetail::ownerLines(r, {}).empty());
}

// " ZEN " is trimmed and folded to the seat zen, so only the three non-seat members count as
// others. Their names come title-cased ("Oracle Panel"). Nine findings are cut to six lines.
// CRITICAL gets the secondary colour, just as sevColor gives it.
TEST(ReviewCardDetail, OtherMembersAndTheirBlocks) {
    auto oracle = member("oracle panel", true, many(9, "CRITICAL"));
    oracle.verdict = "FAIL";
    oracle.summary = "found things";
    auto silent = member("codex", false);
    auto broken = member("gemini", false);
    broken.error = "HTTP 429 Too Many Requests";
    const auto r = review({member(" ZEN ", true), oracle, silent, broken});
    const auto others = ReviewCardDetail::otherMembers(r);
    ASSERT_EQ(others.size(), 3u);

    const auto block = ReviewCardDetail::memberBlock(*others[0], "en");
    EXPECT_EQ(block.name, "Oracle Panel");
    EXPECT_EQ(block.lines.size(), 6u);
    EXPECT_EQ(block.lines[0].severityColor, SystemColor::secondaryLabel);
    EXPECT_EQ(block.verdict, "FAIL");

    // A member that did not run and has no error gets the tooltip "did not run" and still a
    // non-empty reason.
    const auto quiet = ReviewCardDetail::memberBlock(*others[1], "en");
    EXPECT_FALSE(quiet.ran);
    EXPECT_EQ(quiet.reasonTooltip, "did not run");
    EXPECT_FALSE(quiet.reason.empty());

    // With an error, the tooltip is the raw error and the reason is SeatReasonCopy's plain wording
    // of it.
    const auto failed = ReviewCardDetail::memberBlock(*others[2], "en");
    EXPECT_EQ(failed.reasonTooltip, "HTTP 429 Too Many Requests");
    EXPECT_EQ(failed.reason, SeatReasonCopy::plain("HTTP 429 Too Many Requests"));
}

// The second shown finding has index 1, so its id is "r1#obsidian#1". The verdict copies the
// review, the seat, the scorecard's finding key, the kind and the given time, and leaves the note
// empty.
TEST(ReviewCardDetail, AVerdictNamesTheSeatTheReviewAndTheFindingKey) {
    auto r = std::make_shared<const QevReview>(review({member("obsidian", true, many(2, "HIGH"))}));
    const auto groups = ReviewCardDetail::seatGroups(r);
    ASSERT_EQ(groups.size(), 1u);
    const SeatFinding& f = groups[0].shown[1];
    EXPECT_EQ(f.id(), "r1#obsidian#1");
    const auto v = ReviewCardDetail::verdict(f, QevSeatVerdictKind::refuted, kNow);
    EXPECT_EQ(v.reviewID, "r1");
    EXPECT_EQ(v.seat, "obsidian");
    EXPECT_EQ(v.findingKey, QevSeatScorecard::findingKey(*f.item));
    EXPECT_EQ(v.verdict, QevSeatVerdictKind::refuted);
    EXPECT_EQ(v.recordedAt, kNow);
    EXPECT_EQ(v.note, std::nullopt);
}

// Seats that ran but raised nothing give no groups. No member here falls outside the seats, so
// there are no others either.
TEST(ReviewCardDetail, ASilentPanelHasNoGroups) {
    auto r = std::make_shared<const QevReview>(
        review({member("zizev", true), member("echo", true), member("zen", true), member("obsidian", true)}));
    EXPECT_TRUE(ReviewCardDetail::seatGroups(r).empty());
    EXPECT_TRUE(ReviewCardDetail::otherMembers(*r).empty());
}

// A relative file is joined to the repo root and an absolute one is kept as it is. An empty root,
// an empty file or an absent file gives no path.
TEST(ReviewCardDetail, AFindingsFileIsJoinedToTheRootOnlyWhenRelative) {
    auto r = review();
    struct Case {
        std::optional<std::string> file;
        std::string root;
        std::optional<std::string> path;
    } cases[] = {
        {"src/a.c", "/w/proj", "/w/proj/src/a.c"},
        {"/etc/hosts", "/w/proj", "/etc/hosts"},
        {"src/a.c", "", std::nullopt},
        {"", "/w/proj", std::nullopt},
        {std::nullopt, "/w/proj", std::nullopt},
    };
    for (const auto& c : cases) {
        r.repoRoot = c.root;
        EXPECT_EQ(ReviewCardDetail::findingFilePath(finding("LOW", "t", c.file), r), c.path);
    }
}
