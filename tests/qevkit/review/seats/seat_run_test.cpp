/*
 * Checks how a review record is read into one run per seat. seatRun picks one seat's state and
 * reported fields, and seatRuns gives all four in kAllReviewSeats order. The state draws on the
 * members, the panel lists of ran and failed seats, their listed reasons, the expected seat count,
 * and the separate obsidian status; recordsObsidian says whether the record mentions that seat at
 * all.
 */
#include <gtest/gtest.h>

#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/seats/seat_run.h"

namespace qevkit {
namespace {

QevMemberResult memberResult(std::string name, bool ran, std::optional<std::string> error = std::nullopt) {
    QevMemberResult m;
    m.name = std::move(name);
    m.ran = ran;
    m.error = std::move(error);
    return m;
}

// Its scope is what a not-scheduled absence reports.
QevReview record() {
    QevReview r;
    r.id = "r1";
    r.scope = "last-commit";
    return r;
}

SeatRunState stateOf(const QevReview& review, ReviewSeat seat) { return seatRun(review, seat).state; }

TEST(SeatRuns, AnEmptyRecordSaysNothingAboutItsPanel) {
    // With no members and no panel data the record cannot say what was expected: the first three
    // seats are not recorded and obsidian has never run.
    const auto runs = seatRuns(record());
    ASSERT_EQ(runs.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[i].seat, kAllReviewSeats[i]);
        EXPECT_EQ(runs[i].state, SeatRunState::didNotRun(SeatAbsence::notRecorded()));
    }
    EXPECT_EQ(runs[3].state, SeatRunState::didNotRun(SeatAbsence::neverRun()));
    EXPECT_FALSE(recordsObsidian(record()));
}

TEST(SeatRuns, AMissingSeatIsAFailureWithItsReasonNeverQuietlyAbsent) {
    using S = SeatRunState;
    struct Case {
        const char* name;
        QevReview review;
        ReviewSeat seat;
        SeatRunState expected;
    };
    // Each case starts from the bare record and applies one change.
    auto with = [](auto change) {
        QevReview r = record();
        change(r);
        return r;
    };
    // A seat missing from the members is a failure when the panel expected more seats than it has
    // or lists that seat; with the expected count met it is only not scheduled.
    const Case cases[] = {
        {"expected 3, two members", with([](QevReview& r) {
             r.panelExpected = 3;
             r.members = {memberResult("zizev", true), memberResult("zen", true)};
         }),
         ReviewSeat::echo, S::failed("missing from the record — the panel expected 3 seats")},
        {"expected 3, two members, reason listed", with([](QevReview& r) {
             r.panelExpected = 3;
             r.members = {memberResult("zizev", true), memberResult("zen", true)};
             // Reasons without a colon are skipped; the name before the colon matches
             // case-insensitively despite spaces, and the text after it is trimmed.
             r.panelFailReasons = std::vector<std::string>{"no colon here", "Echo : HTTP 429 slow down"};
         }),
         ReviewSeat::echo, S::failed("HTTP 429 slow down")},
        {"expected 3, three members", with([](QevReview& r) {
             r.panelExpected = 3;
             r.members = {memberResult("zizev", true), memberResult("zen", true), memberResult("obsidian", true)};
         }),
         ReviewSeat::echo, S::didNotRun(SeatAbsence::notScheduled("last-commit"))},
        {"listed failed, first reason blank", with([](QevReview& r) {
             r.panelFailed = std::vector<std::string>{"echo"};
             // The first matching reason decides even when blank, turning into "did not finish"
             // rather than the later reason.
             r.panelFailReasons = std::vector<std::string>{"echo:  ", "echo: later reason"};
         }),
         ReviewSeat::echo, S::failed("did not finish")},
        {"listed as ran, no result", with([](QevReview& r) { r.panelRan = std::vector<std::string>{"zen"}; }),
         ReviewSeat::zen, S::failed("missing from the record — the panel lists it as finished but carries no result")},
        {"two listed of three", with([](QevReview& r) {
             // Every listed name counts, the non-seat one too, so 2 names against 3 expected
             // leaves a seat missing.
             r.panelRan = std::vector<std::string>{"zizev", "Guest"};
             r.panelExpected = 3;
         }),
         ReviewSeat::echo, S::failed("missing from the record — the panel expected 3 seats and names 2")},
        {"two listed of two", with([](QevReview& r) {
             // Names collapse after trimming and case-folding, so zizev and ZIZEV count once and
             // guest makes 2, meeting the expected 2.
             r.panelRan = std::vector<std::string>{"zizev", " ZIZEV", "guest"};
             r.panelExpected = 2;
         }),
         ReviewSeat::echo, S::didNotRun(SeatAbsence::notScheduled("last-commit"))},
        {"blank error, no reason", with([](QevReview& r) { r.members = {memberResult("zen", false, " \n")}; }),
         ReviewSeat::zen, S::failed("did not finish")},
        {"error wins over the listed reason", with([](QevReview& r) {
             // The member's own error, trimmed, beats a reason listed for it.
             r.members = {memberResult("zen", false, " quota gone ")};
             r.panelFailReasons = std::vector<std::string>{"zen: other"};
         }),
         ReviewSeat::zen, S::failed("quota gone")},
        {"refused member without words", with([](QevReview& r) {
             auto m = memberResult("zen", false);
             m.refused = true;
             r.members = {m};
         }),
         ReviewSeat::zen, S::refused("declined before it ran")},
        {"deep seat not expected, blank reason", with([](QevReview& r) {
             // With the status's first flag off the seat is out of the review, and its blank last
             // text gives way to "not part of this review".
             r.obsidianPanel = ObsidianPanelStatus{false, false, false, std::nullopt, std::string("  ")};
         }),
         ReviewSeat::obsidian, S::didNotRun(SeatAbsence::notPartOfReview("not part of this review"))},
        {"deep seat expected and refused", with([](QevReview& r) {
             // With the first and third flags set it refuses with the trimmed fourth text.
             r.obsidianPanel = ObsidianPanelStatus{true, false, true, std::string(" uncommitted work "), std::nullopt};
         }),
         ReviewSeat::obsidian, S::refused("uncommitted work")},
        {"deep seat says it ran, no result", with([](QevReview& r) {
             r.obsidianPanel = ObsidianPanelStatus{true, true, false, std::nullopt, std::nullopt};
         }),
         ReviewSeat::obsidian,
         S::failed("missing from the record — its status says it ran but the record carries no result")},
        {"deep seat expected, nothing happened", with([](QevReview& r) {
             // Expected with nothing else set and no member is a failure, not an absence.
             r.obsidianPanel = ObsidianPanelStatus{true, false, false, std::nullopt, std::nullopt};
         }),
         ReviewSeat::obsidian, S::failed("did not run")},
        {"deep seat refused by status, member silent", with([](QevReview& r) {
             // A wordless status refusal with a member that did not run counts as a failure; with
             // words it stays a refusal.
             r.obsidianPanel = ObsidianPanelStatus{true, false, true, std::nullopt, std::nullopt};
             r.members = {memberResult("obsidian", false)};
         }),
         ReviewSeat::obsidian, S::failed("did not finish")},
        {"deep seat refused by status, its error given", with([](QevReview& r) {
             r.obsidianPanel = ObsidianPanelStatus{true, false, true, std::string("scope off"), std::nullopt};
             r.members = {memberResult("obsidian", false)};
         }),
         ReviewSeat::obsidian, S::refused("scope off")},
        {"deep seat listed as failed", with([](QevReview& r) { r.panelFailed = std::vector<std::string>{"obsidian"}; }),
         ReviewSeat::obsidian, S::failed("did not finish")},
    };
    for (const auto& c : cases) {
        const auto state = stateOf(c.review, c.seat);
        EXPECT_EQ(state, c.expected) << c.name << ": got reason '" << state.reason << "'";
        // Any failure must carry a reason, so no seat drops out without one.
        if (state.isFailure()) {
            EXPECT_FALSE(state.reason.empty()) << c.name;
        }
    }
}

TEST(SeatRuns, TakesTheFirstMemberAndTrimsWhatItReported) {
    QevReview r = record();
    // " ZEN" is trimmed and case-folded to the zen seat, and only the first matching member is
    // read, so the second one's error never shows.
    QevMemberResult zen = memberResult(" ZEN", true);
    zen.verdict = "  PASS ";
    zen.model = " openrouter/deepseek ";
    zen.provider = "  ";
    zen.summary = " looked closely ";
    zen.costUSD = 0.0;
    zen.costSource = "NONE";
    zen.durationMs = 1200;
    zen.findings = {QevFindingItem{"HIGH", "t", "", {}, {}}};
    QevMemberResult second = memberResult("zen", false, "ignored");
    r.members = {zen, second};
    const auto run = seatRun(r, ReviewSeat::zen);
    EXPECT_TRUE(run.state.didRun());
    // Reported texts are trimmed, and a blank one becomes none.
    EXPECT_EQ(run.verdict, "PASS");
    EXPECT_EQ(run.model, "openrouter/deepseek");
    EXPECT_EQ(run.provider, std::nullopt);
    EXPECT_EQ(run.summary, "looked closely");
    EXPECT_FALSE(run.costReported);  // "none" in any case means no cost was reported
    EXPECT_EQ(run.durationMs, 1200);
    EXPECT_EQ(run.findings.size(), 1u);

    struct CostCase {
        std::optional<double> cost;
        std::optional<std::string> source;
        bool reported;
    };
    // A missing cost is not reported even with a source; a 0.5 cost with the source " none",
    // leading blank included, still counts as reported.
    for (const auto& c :
         {CostCase{0.5, std::nullopt, true}, CostCase{std::nullopt, "provider", false}, CostCase{0.5, " none", true}}) {
        r.members[0].costUSD = c.cost;
        r.members[0].costSource = c.source;
        EXPECT_EQ(seatRun(r, ReviewSeat::zen).costReported, c.reported);
    }

    // A verdict word outside the known ones is dropped.
    r.members[0].verdict = "?";
    EXPECT_EQ(seatRun(r, ReviewSeat::zen).verdict, std::nullopt);
    r.members[0].ran = false;
    r.members[0].verdict = "FLAG";
    const auto failed = seatRun(r, ReviewSeat::zen);
    EXPECT_EQ(failed.verdict, std::nullopt);  // a seat that did not run has no verdict
    EXPECT_EQ(failed.findings.size(), 1u);    // but keeps what it listed
    // A panel list naming obsidian, in any case and with blanks, is enough for the record to
    // mention it.
    EXPECT_TRUE(recordsObsidian([] {
        QevReview withList = record();
        withList.panelRan = std::vector<std::string>{" Obsidian"};
        return withList;
    }()));
}

}  // namespace
}  // namespace qevkit
