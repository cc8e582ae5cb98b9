/*
 * Checks the wording that turns raw seat failure reasons and seat runs into display text.
 * SeatReasonCopy::plain maps a raw reason to a short sentence or else a tidied copy of its words,
 * and cleaned does that tidying and shortening. SeatRunCopy builds a run's status, one-character
 * mini mark, facts line and summary from a SeatRun whose state comes from the SeatRunState
 * factories.
 */
#include <gtest/gtest.h>

#include "qevkit/review/seats/seat_reason_copy.h"
#include "qevkit/review/seats/seat_run_copy.h"

namespace qevkit {
namespace {

TEST(SeatReasonCopy, PutsKnownCausesInPlainWords) {
    struct Case {
        std::string reason;
        std::string plain;
    };
    // Known causes beat the words: key limits name their period, HTTP statuses map by code,
    // timeouts keep their seconds with a space before the unit, blank or punctuation-only reasons
    // read "Did not finish", and a dash cuts off what follows it.
    const Case cases[] = {
        {"OpenRouter key limit exceeded (daily)", "Review key hit its daily limit"},
        {"key limit reached: total", "Review key hit its total limit"},
        {"the daily quota", "The daily quota"},  // daily alone is no key rule
        {"HTTP 402 Payment Required", "Provider account is out of credits (402)"},
        {"http 200 but no parsable JSON in reply", "Reply had no readable verdict"},
        {"timed out after 300s", "Timed out after 300 s"},
        {"Timed out", "Timed out"},
        {"upstream said http 503", "Provider error (503)"},
        {"http 429", "Provider rate limit (429)"},
        {"http 418 teapot", "Provider rejected the request (418)"},
        // 40 characters with a status: the status decides; 41: the words do.
        {"http 503 the upstream is gone right now.", "Provider error (503)"},
        {"http 503 the upstream is gone right now..", "Http 503 the upstream is gone right now"},
        {"  Did Not Finish \n", "Did not finish"},
        {"did not finish in time", "Did not finish in time"},
        {"", "Did not finish"},
        {" \n ", "Did not finish"},
        {"[x] ()", "Did not finish"},
        {"did not run", "Did not run"},
        {"declined before it ran", "Declined before it ran"},
        {"not part of this review", "No reason recorded"},
        {"missing from the record — the panel expected 3 seats", "Missing from the record"},
        {"disabled by config", "Turned off for this repository"},
        {"fetch failed: ECONNRESET", "Could not reach the provider"},
    };
    for (const auto& c : cases) EXPECT_EQ(SeatReasonCopy::plain(c.reason), c.plain) << c.reason;
}

TEST(SeatReasonCopy, CleansTechnicalDebrisAndShortensAtABlank) {
    // Bracketed tags, the upper-case variable name, the home path and the lone trailing dot go,
    // and "QEV seat" turns into "Review seat".
    EXPECT_EQ(SeatReasonCopy::cleaned("[openrouter] QEV seat failed: set OPENROUTER_API_KEY in ~/vantorel/.env ."),
              "Review seat failed: set in");
    // Links, parenthesised paths and arrows are dropped, and the first letter is upper-cased even
    // when it is not ASCII.
    EXPECT_EQ(SeatReasonCopy::cleaned("see https://example.com/x (docs/seats.md) ← then retry"), "See then retry");
    EXPECT_EQ(SeatReasonCopy::cleaned("éclair broke"), "Éclair broke");

    const std::string sentence =
        "the seat stopped because the provider kept answering with an error that nobody could read, twice, and then "
        "gave up";
    // Text over 90 bytes is cut at a blank so the kept part is at most 89 bytes with no word
    // split, then an ellipsis is added.
    ASSERT_GT(sentence.size(), 90u);
    const std::string shortened = SeatReasonCopy::cleaned(sentence);
    EXPECT_EQ(shortened, "The seat stopped because the provider kept answering with an error that nobody could…");
    EXPECT_LE(shortened.size() - std::string("…").size(), 89u);
}

// Every run built here is for the zen seat, worded as Duz.
SeatRun run(SeatRunState state) {
    SeatRun r;
    r.seat = ReviewSeat::zen;
    r.state = std::move(state);
    return r;
}

TEST(SeatRunCopy, WordsEveryStateOfARun) {
    using Status = SeatRunCopy::Status;
    struct Case {
        SeatRun run;
        Status status;
        std::string mini;
    };
    SeatRun ran = run(SeatRunState::ran());
    ran.findings = {QevFindingItem{"HIGH", "a", "", {}, {}}, QevFindingItem{"LOW", "b", "", {}, {}}};
    ran.verdict = "FLAG";
    SeatRun one = run(SeatRunState::ran());
    one.findings = {QevFindingItem{"HIGH", "a", "", {}, {}}};
    // Status holds text, symbol, failure flag and detail; only a failed run sets the flag. Failed
    // and refused runs keep the raw reason as detail while the text uses the plain wording; the
    // mini mark is a cross for failure, a dash for refusals and absences, and the finding count
    // once it ran, with the verdict appended to the text.
    const Case cases[] = {
        {run(SeatRunState::failed("HTTP 402")),
         {"failed — Provider account is out of credits (402)", "xmark.octagon.fill", true, "HTTP 402"},
         "✕"},
        {run(SeatRunState::refused("declined before it ran")),
         {"refused — Declined before it ran", "hand.raised", false, "declined before it ran"},
         "–"},
        {run(SeatRunState::didNotRun(SeatAbsence::notScheduled("last-wave"))),
         {"not scheduled for last-wave", "minus", false, "This scope does not run Duz."},
         "–"},
        {run(SeatRunState::didNotRun(SeatAbsence::notPartOfReview("obsidian.scopes excludes last-work"))),
         {"not part of this review — Not turned on for this scope", "minus", false,
          "obsidian.scopes excludes last-work"},
         "–"},
        {run(SeatRunState::didNotRun(SeatAbsence::notRecorded())),
         {"not in this record", "minus", false,
          "The record carries no panel, so it cannot say whether Duz was expected."},
         "–"},
        {run(SeatRunState::didNotRun(SeatAbsence::neverRun())),
         {"has not run", "minus", false, "Vavuvude has not run on this review."},
         "–"},
        {run(SeatRunState::ran()), {"ran · nothing found", "checkmark", false, "ran · nothing found"}, "0"},
        {one, {"ran · 1 finding", "checkmark", false, "ran · 1 finding"}, "1"},
        {ran, {"ran · 2 findings · FLAG", "checkmark", false, "ran · 2 findings · FLAG"}, "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SeatRunCopy::status(c.run), c.status) << c.status.text;
        EXPECT_EQ(SeatRunCopy::mini(c.run), c.mini) << c.status.text;
    }
}

TEST(SeatRunCopy, StatesFactsAndSummaryOnlyWhenThereAreAny) {
    SeatRun r = run(SeatRunState::ran());
    // A bare run gives neither facts nor summary; a summary is trimmed and a blank one counts as
    // none.
    EXPECT_EQ(SeatRunCopy::facts(r), std::nullopt);
    EXPECT_EQ(SeatRunCopy::summary(r), std::nullopt);
    r.summary = " \n";
    EXPECT_EQ(SeatRunCopy::summary(r), std::nullopt);
    r.summary = " looked hard \n";
    EXPECT_EQ(SeatRunCopy::summary(r), "looked hard");

    r.model = "openrouter/deepseek/deepseek-v4";
    r.durationMs = 12345;
    // The model shows only its last path segment, a missing cost reads "cost not reported", and
    // 12345 ms reads 12.3 s.
    EXPECT_EQ(SeatRunCopy::facts(r), "deepseek-v4 · cost not reported · 12.3 s");
    SeatRun costOnly = run(SeatRunState::ran());
    costOnly.costUSD = 0.5;
    costOnly.costReported = true;
    // A cost with nothing else gives facts holding just the cost in four decimals.
    EXPECT_EQ(SeatRunCopy::facts(costOnly), "$0.5000");
}

}  // namespace
}  // namespace qevkit
