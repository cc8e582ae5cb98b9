// The scorecard strip's presentation, row order, texts, tallies and bar,
// and which verdict notice stands in the seats row.
#include <gtest/gtest.h>

#include "qevkit/findings/cards/seat_scorecard_copy.h"
#include "qevkit/foundation/design/theme.h"

using namespace qevkit;
using namespace QevSeatScorecardCopy;
using Kind = QevSeatVerdictKind;

namespace {

// Counts are positional: raised, confirmed, refuted, artifact, retracted. Everything after raised
// defaults to zero.
QevSeatScore score(std::string seat, std::int64_t raised, std::int64_t confirmed = 0, std::int64_t refuted = 0,
                   std::int64_t artifact = 0, std::int64_t retracted = 0) {
    return {std::move(seat), raised, confirmed, refuted, artifact, retracted};
}

}  // namespace

// An empty list is always empty. A list without verdicts is "unjudged" only over a complete trail.
// Over a partial trail it is "scored", because missing records may hold verdicts. Any verdict
// makes it "scored".
TEST(SeatScorecardCopy, PresentationNeverClaimsUnjudgedOverAPartTrail) {
    const std::vector<QevSeatScore> none;
    const std::vector<QevSeatScore> unjudged{score("zizev", 3), score("echo", 2), score("zen", 1),
                                             score("obsidian", 4)};
    const std::vector<QevSeatScore> judged{score("zizev", 3, 1)};
    EXPECT_EQ(presentation(none, true), Presentation::empty);
    EXPECT_EQ(presentation(none, false), Presentation::empty);
    EXPECT_EQ(presentation(unjudged, true), Presentation::unjudged);
    EXPECT_EQ(presentation(unjudged, false), Presentation::scored);
    EXPECT_EQ(presentation(judged, true), Presentation::scored);
}

TEST(SeatScorecardCopy, SeatsFirstInSeatOrderThenOtherKeysByName) {
    const std::vector<QevSeatScore> scores{score("echo", 1),  score("zizev", 1), score("oracle", 1), score("codex", 1),
                                           score(" ZEN ", 2), score("zen", 5),   score("", 1)};
    std::vector<std::string> names;
    // A non-seat row is marked with "?" so the expected list shows which rows are seats.
    for (const auto& row : rows(scores)) names.push_back(row.name + (row.seat ? "" : "?"));
    // " ZEN " is the seat zen; the second zen score is dropped.
    EXPECT_EQ(names, (std::vector<std::string>{"Zizev", "Zovo", "Duz", "?", "Codex?", "Oracle?"}));
    const auto shown = rows(scores);
    // The third row is zen with the raised count 2 from " ZEN ", which shows the first score for a
    // seat is kept.
    EXPECT_EQ(shown[2].score.raised, 2);
    // A non-seat row without verdicts gets the question-mark glyph and the muted colour. An
    // unjudged seat gets the clock glyph.
    EXPECT_EQ(rowGlyph(shown.back()), "questionmark.circle");
    EXPECT_EQ(rowColor(shown.back()), Theme::vantorMuted);
    EXPECT_EQ(rowGlyph(shown[0]), "clock.arrow.circlepath");
}

// The judged count adds up the verdicts: 3 confirmed + 1 refuted gives "1 of 4". The percent is
// refuted over judged, rounded: 1/8 = 12.5% shows as 13%, and 2/3 as 67%. Coverage shows raised
// minus judged as not yet judged. A judged count above raised, as in 7 against 5, still reads "all
// judged".
TEST(SeatScorecardCopy, RateAndCoverageTexts) {
    struct Case {
        QevSeatScore score;
        std::string rate, coverage;
        ColorToken rateColor;
    } cases[] = {
        {score("zizev", 3), "not judged", "3 raised · 3 not yet judged", Theme::vantorMuted},
        {score("zizev", 0), "not judged", "no findings raised", Theme::vantorMuted},
        {score("zen", 8, 7, 1), "1 of 8 judged refuted · 13%", "8 raised · all judged", Theme::beacon},
        {score("zen", 5, 5), "0 of 5 judged refuted · 0%", "5 raised · all judged", Theme::beacon},
        {score("zen", 3, 1, 2), "2 of 3 judged refuted · 67%", "3 raised · all judged", Theme::beacon},
        {score("zen", 3, 2, 1), "1 of 3 judged refuted · 33%", "3 raised · all judged", Theme::beacon},
        {score("zen", 5, 7), "0 of 7 judged refuted · 0%", "5 raised · all judged", Theme::beacon},
        {score("zen", 6, 3, 1), "1 of 4 judged refuted · 25%", "6 raised · 2 not yet judged", Theme::beacon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(rate(c.score), c.rate);
        EXPECT_EQ(coverage(c.score), c.coverage);
        // Without verdicts the rate is muted, and with any verdict it is beacon.
        EXPECT_EQ(rateColor(c.score), c.rateColor);
    }
}

// Tallies keep only the kinds that are not zero, in kind order. Each segment is its count over the
// judged total: 2 of 3 and 1 of 3.
TEST(SeatScorecardCopy, TalliesSegmentsAndTheSpokenRow) {
    const auto s = score("zen", 6, 2, 0, 1, 0);
    EXPECT_EQ(tallies(s), (std::vector<Tally>{{Kind::confirmed, 2}, {Kind::artifact, 1}}));
    const auto bar = segments(s);
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_DOUBLE_EQ(bar[0].fraction, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(bar[1].fraction, 1.0 / 3.0);
    EXPECT_EQ(kindColor(bar[0].kind), Theme::signal);
    EXPECT_EQ(kindColor(bar[1].kind), Theme::vantorMuted);
    // A score with no verdicts has no tallies and no bar.
    EXPECT_TRUE(segments(score("zen", 3)).empty());
    EXPECT_TRUE(tallies(score("zen", 3)).empty());

    // The spoken row joins the display name, the rate and the coverage as two sentences.
    EXPECT_EQ(spokenRow(rows(std::vector{score("zen", 6, 3, 1)}).front()),
              "Duz: 1 of 4 judged refuted · 25%. 6 raised · 2 not yet judged.");
    EXPECT_EQ(spokenRow(rows(std::vector{score("zizev", 3)}).front()),
              "Zizev: not judged. 3 raised · 3 not yet judged.");
}

// Any error, even an empty one, gives "unavailable" with an incomplete trail and the error kept as
// the reason. Without an error, unreadable records give "partial". Only zero unreadable records
// show the strip, over a complete trail.
TEST(SeatVerdictNotices, TheChoiceInTheSeatsRow) {
    using Choice = QevSeatVerdictNoticeCopy::Choice;
    struct Case {
        std::optional<std::string> error;
        std::int64_t unreadable;
        Choice::Kind kind;
        bool trailComplete;
    } cases[] = {
        {"Corrupt seat verdict at /v/a.json: bad", 3, Choice::Kind::unavailable, false},
        {"", 0, Choice::Kind::unavailable, false},
        {std::nullopt, 1, Choice::Kind::partial, false},
        {std::nullopt, 0, Choice::Kind::strip, true},
    };
    for (const auto& c : cases) {
        const auto choice = QevSeatVerdictNoticeCopy::choose(c.error, c.unreadable);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.trailComplete, c.trailComplete);
        if (c.error) {
            EXPECT_EQ(choice.reason, *c.error);
        }
    }
    // One record takes the singular. The second check shows 1200 comes out with a thousands
    // separator and the plural.
    EXPECT_EQ(QevSeatVerdictNoticeCopy::partial(1),
              "1 verdict record could not be read and is not counted below. Unreadable records are moved to a "
              "`corrupt` folder beside the trail, never deleted.");
    EXPECT_EQ(QevSeatVerdictNoticeCopy::partial(1200).substr(0, 29), "1,200 verdict records could n");
    // An empty reason leaves the body ending after the sentence.
    EXPECT_EQ(QevSeatVerdictNoticeCopy::unavailableBody(""),
              "Seat scores are hidden until this is fixed, because an unreadable trail and an unexamined one look "
              "identical. ");
}
