// The seat views' words: chips, the state line and the empty state say what
// a seat did, never more than its tally proves.
#include <gtest/gtest.h>

#include "qevkit/foundation/design/theme.h"
#include "qevkit/review/seatviews/seat_chips.h"
#include "qevkit/review/seatviews/seat_empty_copy.h"
#include "qevkit/review/seatviews/seat_state_line.h"

using qevkit::ReviewSeat;
using qevkit::SeatTally;
namespace SeatControl = qevkit::SeatControl;
namespace SeatStateLine = qevkit::SeatStateLine;
namespace SeatEmptyCopy = qevkit::SeatEmptyCopy;

namespace {

// Sets the finished, failed and refused counts; other fields keep their defaults.
SeatTally tally(std::int64_t ran, std::int64_t failed, std::int64_t refused = 0) {
    SeatTally t;
    t.ran = ran;
    t.failed = failed;
    t.refused = refused;
    return t;
}

}  // namespace

// Rules in order: no seat shows the total with digit grouping; obsidian before any run shows "not
// run" whatever its tally; a nonzero count shows itself; at zero, finished runs show 0, any
// failure shows "failed" as a failure even over refusals, refusals alone show "refused", and no
// tally shows a dash.
TEST(SeatChips, CountWordFollowsTheFirstRuleThatHolds) {
    struct Case {
        std::optional<ReviewSeat> seat;
        std::int64_t count;
        std::optional<SeatTally> tally;
        bool obsidianHasRun;
        SeatControl::CountLabel expected;
    } cases[] = {
        {std::nullopt, 1234, std::nullopt, false, {"1,234", false}},
        {ReviewSeat::obsidian, 3, tally(2, 1), false, {"not run", false}},
        {ReviewSeat::obsidian, 0, tally(1, 0), true, {"0", false}},
        {ReviewSeat::zen, 0, tally(2, 0), true, {"0", false}},  // ran and found nothing
        {ReviewSeat::zen, 2, tally(0, 3), true, {"2", false}},  // findings win over failures
        {ReviewSeat::echo, 0, tally(0, 1, 4), true, {"failed", true}},
        {ReviewSeat::echo, 0, tally(0, 0, 4), true, {"refused", false}},
        {ReviewSeat::zizev, 0, std::nullopt, true, {"\u2013", false}},
        {ReviewSeat::zizev, 4321, tally(1, 0), true, {"4,321", false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SeatControl::countLabel(c.seat, c.count, c.tally, c.obsidianHasRun), c.expected) << c.expected.text;
}

TEST(SeatChips, EmptyBoardDashesEverySeatButTheDeepOneAndSelectsAll) {
    SeatControl::Inputs inputs;  // no tallies, nothing run
    // Five chips: "all" first, then the seats in kAllReviewSeats order, so zen is index 3 and
    // obsidian 4; with no picked seat, "all" is selected.
    const auto chips = SeatControl::chips(inputs, std::nullopt, true);
    ASSERT_EQ(chips.size(), 5u);
    EXPECT_TRUE(chips[0].selected);
    EXPECT_EQ(chips[0].objectName, "findings-seat-all");
    EXPECT_EQ(chips[0].count.text, "0");
    EXPECT_EQ(chips[0].accessibilityLabel, "All seats, 0 findings");
    for (std::size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(chips[i].count.text, "\u2013");
        EXPECT_FALSE(chips[i].selected);
    }
    EXPECT_EQ(chips[3].objectName, "findings-seat-zen");
    // A seat without a tally is spoken as not on the panel, after its display name and role.
    EXPECT_EQ(chips[3].accessibilityLabel, "Duz, The code: is it correct?, not on the panel for these reviews");
    EXPECT_EQ(chips[4].count.text, "not run");
    EXPECT_EQ(chips[4].accessibilityLabel, "Vavuvude, has not run on this repository yet");
    // The last argument picks wording for this repository or for any watched one.
    EXPECT_EQ(SeatControl::chips(inputs, std::nullopt, false)[4].accessibilityLabel,
              "Vavuvude, has not run on any watched repository yet");

    // Picking a seat moves the selection from "all" to that seat's chip.
    const auto picked = SeatControl::chips(inputs, ReviewSeat::echo, true);
    EXPECT_FALSE(picked[0].selected);
    EXPECT_TRUE(picked[2].selected);
}

TEST(SeatChips, SpokenLabelsNameFailureRefusalAndCounts) {
    SeatControl::Inputs inputs;
    inputs.obsidianHasRun = true;
    // Tallies and counts are indexed by the seat's enum value.
    inputs.tallies[static_cast<std::size_t>(ReviewSeat::zizev)] = tally(0, 2);
    inputs.tallies[static_cast<std::size_t>(ReviewSeat::echo)] = tally(0, 0, 1);
    inputs.tallies[static_cast<std::size_t>(ReviewSeat::zen)] = tally(3, 0);
    inputs.counts[static_cast<std::size_t>(ReviewSeat::zen)] = 1;
    const auto chips = SeatControl::chips(inputs, ReviewSeat::zen, false);
    // Failures are spoken as not finishing and mark the count as a failure; refusals as declining.
    EXPECT_EQ(chips[1].accessibilityLabel,
              "Zizev, Memory: does this undo or contradict something we already decided?, did not finish on these "
              "reviews");
    EXPECT_TRUE(chips[1].count.isFailure);
    EXPECT_EQ(chips[2].accessibilityLabel,
              "Zovo, The ask: does it do what was actually asked?, declined these "
              "reviews before running");
    // One finding is spoken in the singular, and the "all" chip here totals that one finding.
    EXPECT_EQ(chips[3].accessibilityLabel, "Duz, The code: is it correct?, 1 finding");
    EXPECT_EQ(chips[0].accessibilityLabel, "All seats, 1 finding");
}

TEST(SeatStateLine, StatusJoinsWhatTheSeatDid) {
    SeatTally mixed = tally(3, 1);
    mixed.latestFailure = "HTTP 429 Too Many Requests";
    // Finished and failed parts join with a middle dot, the latest failure is reworded plainly
    // while rawDetail keeps it verbatim, and any failure marks the status.
    const auto status = SeatStateLine::status(ReviewSeat::zen, mixed, true, false);
    EXPECT_EQ(status.text, "finished on 3 reviews · did not finish on 1 — latest: Provider rate limit (429)");
    EXPECT_TRUE(status.isFailure);
    EXPECT_EQ(SeatStateLine::rawDetail(mixed), "Latest failure: HTTP 429 Too Many Requests");

    SeatTally refusals = tally(0, 0, 1500);
    // Refusals alone are no failure, and this count is not digit-grouped, unlike chip counts.
    EXPECT_EQ(SeatStateLine::status(ReviewSeat::echo, refusals, true, false),
              (SeatStateLine::Status{"refused on 1500", false}));

    SeatTally findingsOnly;
    findingsOnly.findings = 4;
    // Findings with no runs still read as not on the panel, and without a failure there is no raw
    // detail.
    EXPECT_EQ(SeatStateLine::status(ReviewSeat::zizev, findingsOnly, true, false).text,
              "not on the panel for these reviews");
    EXPECT_EQ(SeatStateLine::rawDetail(findingsOnly), std::nullopt);

    // The deep seat before any run says only that, even over failures.
    EXPECT_EQ(SeatStateLine::status(ReviewSeat::obsidian, tally(0, 2), false, true).text,
              "has not run on this repository yet");
    EXPECT_FALSE(SeatStateLine::status(ReviewSeat::obsidian, tally(0, 2), false, true).isFailure);
}

TEST(SeatStateLine, EverySeatLineCountsUnfinishedRuns) {
    SeatStateLine::Inputs inputs;
    inputs.reviews = 1;
    inputs.findings = 2;
    // One review is singular and two findings plural; with no failed run there is no unfinished
    // note.
    auto line = SeatStateLine::line(inputs, std::nullopt, false);
    EXPECT_EQ(line.allText, "1 review · 2 findings, each marked with the seat that found it");
    EXPECT_EQ(line.unfinished, std::nullopt);
    // A failed run in the first seat's tally brings the note.
    inputs.tallies[0].failed = 1;
    EXPECT_EQ(SeatStateLine::line(inputs, std::nullopt, false).unfinished, "· 1 seat run did not finish");
    // A seat without reasons repeats its status as the tooltip.
    line = SeatStateLine::line(inputs, ReviewSeat::echo, false);
    EXPECT_EQ(line.tooltip, line.status.text);
}

// Cases in priority: obsidian before any run beats its tally; no runs at all is not on the panel;
// failures beat refusals; finished runs report nothing found and add failures as "more"; refusals
// stay declined under a severity filter, and only a seat with finished runs gets the filter
// message.
TEST(SeatEmptyCopy, PicksTheHonestCase) {
    struct Case {
        ReviewSeat seat;
        SeatTally tally;
        bool obsidianHasRun;
        bool severityFiltered;
        std::string title;
        std::string body;
    } cases[] = {
        {ReviewSeat::obsidian, tally(4, 2), false, false, "Vavuvude has not run on this repository yet", ""},
        {ReviewSeat::zen, tally(0, 0), true, false, "Duz was not on the panel for these reviews",
         "These reviews did not schedule Duz, so there is nothing from it to show."},
        {ReviewSeat::zen, tally(0, 1, 3), true, false, "Duz did not finish on these reviews",
         "It failed on 1. A seat that did not finish has not reviewed the work."},
        {ReviewSeat::echo, tally(4, 0, 1), true, false, "Zovo found nothing on the 4 reviews it finished",
         "That is its reading of those reviews only."},
        {ReviewSeat::echo, tally(1, 2), true, false, "Zovo found nothing on the 1 review it finished",
         "That is its reading of those reviews only. It did not finish on 2 more."},
        {ReviewSeat::zizev, tally(0, 1500), true, false, "Zizev did not finish on these reviews",
         "It failed on 1500. A seat that did not finish has not reviewed the work."},
        {ReviewSeat::zizev, tally(0, 0, 2), true, true, "Zizev declined these reviews",
         "It refused 2 before running. A declined review has not looked at the work."},
        {ReviewSeat::zizev, tally(2, 0), true, true, "No Zizev findings at this severity",
         "Clear the severity filter to see the rest of what Zizev found."},
    };
    for (const auto& c : cases) {
        // The fourth argument is true in every case; an empty expected body skips the body check.
        const auto copy = SeatEmptyCopy::copy(c.seat, c.tally, c.obsidianHasRun, true, c.severityFiltered);
        EXPECT_EQ(copy.title, c.title);
        if (!c.body.empty()) {
            EXPECT_EQ(copy.body, c.body) << c.title;
        }
    }
    SeatTally failed = tally(0, 2);
    failed.latestFailure = "HTTP 402 Payment Required";
    // The latest failure is reworded plainly inside the body.
    EXPECT_EQ(SeatEmptyCopy::copy(ReviewSeat::zen, failed, true, false, false).body,
              "It failed on 2 — latest: Provider account is out of credits (402). A seat that did not finish has not "
              "reviewed the work.");
    EXPECT_TRUE(SeatEmptyCopy::isFailure(failed));
    // An exclusion reason alone keeps the seat off the panel and is quoted as its latest reason.
    SeatTally excluded;
    excluded.latestExclusion = "uncommitted work";
    EXPECT_TRUE(SeatEmptyCopy::copy(ReviewSeat::zen, excluded, true, false, false)
                    .body.starts_with("These reviews did not schedule Duz (latest reason: "));
}
