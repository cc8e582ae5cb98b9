// Severity colours and glyphs, finding badges, the verdict flow and the seat
// finding card's words.
#include <gtest/gtest.h>

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/review/seatviews/finding_badges.h"
#include "qevkit/review/seatviews/seat_finding_copy.h"
#include "qevkit/review/seatviews/seat_verdict_flow.h"
#include "qevkit/review/seatviews/severity_colors.h"

using qevkit::ColorToken;
using qevkit::QevSeatVerdictKind;
using qevkit::Theme;
namespace SeverityBorder = qevkit::SeverityBorder;
namespace SeatSeverityTag = qevkit::SeatSeverityTag;
namespace FindingBadges = qevkit::FindingBadges;

TEST(SeverityColours, OneTableUpperCasedWithAFaintMutedFallback) {
    // High and critical share one colour and glyph in any letter case.
    const ColorToken high = ColorToken::adaptive(0xBF4F45, 0xF9776B);
    for (const char* word : {"high", "High", "HIGH", "critical"}) {
        EXPECT_EQ(SeverityBorder::color(word), high) << word;
        EXPECT_EQ(SeatSeverityTag::glyph(word), "exclamationmark.octagon.fill") << word;
    }
    EXPECT_EQ(SeverityBorder::color("Med"), ColorToken::adaptive(0xA67C2E, 0xF5B043));
    EXPECT_EQ(SeatSeverityTag::glyph("med"), "exclamationmark.triangle.fill");
    EXPECT_EQ(SeverityBorder::color("LOW"), ColorToken::adaptive(0x4A6FA5, 0x60A5FA));
    EXPECT_EQ(SeatSeverityTag::glyph("info"), "circle.dotted");
    // An unknown or blank word falls back to the muted colour at alpha 0.3 in both appearances.
    for (const char* word : {"urgent", ""}) {
        const ColorToken faint = SeverityBorder::color(word);
        EXPECT_EQ(faint.light.hex(), Theme::vantorMuted.light.hex());
        EXPECT_DOUBLE_EQ(faint.light.alpha, 0.3);
        EXPECT_DOUBLE_EQ(faint.dark.alpha, 0.3);
    }
    // The spoken label upper-cases the word.
    EXPECT_EQ(SeatSeverityTag::accessibilityLabel("High"), "Severity HIGH");
}

TEST(FindingBadges, DomainsMatchExactlyAndUnknownWordsAreCapitalised) {
    // Only the exact lower-case domain gets its icon and colour; "Security" falls back to the
    // generic icon and muted colour yet shows the same text, other words are capitalised, and
    // "ci-cd" has its own spelling.
    EXPECT_EQ(FindingBadges::domain("security"), (qevkit::BadgeFace{"lock.shield", "Security", Theme::alert}));
    const auto capital = FindingBadges::domain("Security");
    EXPECT_EQ(capital.text, "Security");
    EXPECT_EQ(capital.icon, "chevron.left.forwardslash.chevron.right");
    EXPECT_EQ(capital.color, Theme::vantorMuted);
    EXPECT_EQ(FindingBadges::domain("").text, "");
    EXPECT_EQ(FindingBadges::domain("perf tuning").text, "Perf Tuning");
    EXPECT_EQ(FindingBadges::domain("ci-cd").text, "CI/CD");
}

TEST(FindingBadges, LifecycleAgeAndStaleness) {
    EXPECT_EQ(FindingBadges::lifecycle(qevkit::FindingLifecycle::acknowledged).text, "ACK");
    EXPECT_EQ(FindingBadges::lifecycleLabel(qevkit::FindingLifecycle::acknowledged), "Lifecycle: ACK");
    const qevkit::TimePoint now{std::chrono::hours(400'000)};
    // Age is given in whole minutes, 90 seconds showing as 1m; the stale flag adds a prefix to the
    // spoken label and the alert colour.
    const auto fresh = FindingBadges::age(now - std::chrono::seconds(90), false, now);
    EXPECT_EQ(fresh.text, "1m");
    EXPECT_EQ(fresh.accessibilityLabel, "1m old");
    EXPECT_EQ(fresh.color, Theme::vantorMuted);
    const auto stale = FindingBadges::age(now - std::chrono::seconds(90), true, now);
    EXPECT_EQ(stale.accessibilityLabel, "Stale: 1m old");
    EXPECT_EQ(stale.color, Theme::alert);
    // Staleness needs strictly more than 259'200 seconds; the boundary itself is still fresh.
    EXPECT_FALSE(FindingBadges::isStale(now - std::chrono::seconds(259'200), now));
    EXPECT_TRUE(FindingBadges::isStale(now - std::chrono::seconds(259'201), now));
}

TEST(SeatVerdictFlow, OnlyABlameAnswersTheOpenQuestion) {
    qevkit::SeatVerdictFlow flow;
    // With no question open, every kind answers nothing; once asking, confirmed and retracted
    // leave it open, and refuted answers and closes it, so a second refuted answers nothing.
    EXPECT_EQ(flow.whose(QevSeatVerdictKind::artifact), std::nullopt);
    EXPECT_FALSE(flow.askingWhose);
    flow.askingWhose = true;
    EXPECT_EQ(flow.whose(QevSeatVerdictKind::confirmed), std::nullopt);
    EXPECT_EQ(flow.whose(QevSeatVerdictKind::retracted), std::nullopt);
    EXPECT_TRUE(flow.askingWhose);
    EXPECT_EQ(flow.whose(QevSeatVerdictKind::refuted), QevSeatVerdictKind::refuted);
    EXPECT_FALSE(flow.askingWhose);
    EXPECT_EQ(flow.whose(QevSeatVerdictKind::refuted), std::nullopt);

    // The blame choices list the seat's own (refuted) first, then artifact.
    const auto blame = qevkit::SeatVerdictGesture::blame();
    ASSERT_EQ(blame.size(), 2u);
    EXPECT_EQ(blame[0], (qevkit::SeatVerdictGesture::Blame{"The seat\u2019s", QevSeatVerdictKind::refuted}));
    EXPECT_EQ(blame[1].kind, QevSeatVerdictKind::artifact);
}

TEST(SeatVerdictControl, AnyFailureTextMakesRecordingUnavailable) {
    // A control with no failure text is available, and with no verdict its line reads "Not judged"
    // in the unverified colour.
    auto none = qevkit::SeatVerdictControl::make(std::nullopt, std::nullopt, {});
    EXPECT_EQ(none.unavailable, std::nullopt);
    auto line = qevkit::recordLine(none);
    EXPECT_EQ(line.verdict, "Not judged");
    EXPECT_EQ(line.verdictColor, qevkit::StateColor::unverified);
    EXPECT_EQ(line.note, "Recorded on this computer only — nothing acts on it.");

    // Even an empty failure text makes recording unavailable, leaving nothing after the dash; in
    // this refuted case the verdict and its note both take the alert colour.
    auto empty = qevkit::SeatVerdictControl::make(QevSeatVerdictKind::refuted, std::string(), {});
    EXPECT_EQ(empty.unavailable, "Cannot record a verdict — ");
    line = qevkit::recordLine(empty);
    EXPECT_EQ(line.verdict, "You marked this: Refuted");
    EXPECT_EQ(line.verdictColor, Theme::alert);
    EXPECT_EQ(line.noteColor, Theme::alert);
}

TEST(SeatFindingCopy, BlankTextsAreLeftOut) {
    qevkit::QevFindingItem item;
    // Texts of only blanks count as absent, and an item without a file has no file text.
    item.disproof = " \n\t";
    item.evidence = "  \n";
    EXPECT_EQ(qevkit::SeatFindingCopy::disproofLine(item), std::nullopt);
    EXPECT_EQ(qevkit::SeatFindingCopy::evidence(item), std::nullopt);
    EXPECT_EQ(qevkit::SeatFindingCopy::fileText(item), std::nullopt);
    // The disproof is trimmed before its prefix; the line number is appended only once it is set.
    item.disproof = "  a passing test  ";
    item.file = "src/a.cpp";
    EXPECT_EQ(qevkit::SeatFindingCopy::disproofLine(item), "Would be disproved by: a passing test");
    EXPECT_EQ(qevkit::SeatFindingCopy::fileText(item), "src/a.cpp");
    item.line = 42;
    EXPECT_EQ(qevkit::SeatFindingCopy::fileText(item), "src/a.cpp:42");
    // The header names the seat and its role and puts any context after a comma.
    EXPECT_EQ(qevkit::SeatFindingCopy::headerLabel(qevkit::ReviewSeat::zen, std::nullopt),
              "Found by Duz — The code: is it correct?");
    EXPECT_EQ(qevkit::SeatFindingCopy::headerLabel(qevkit::ReviewSeat::zen, "app · 2h"),
              "Found by Duz — The code: is it correct?, app · 2h");
}

TEST(SeatRunLabel, FactsAndSummaryOnlyWhenPresent) {
    qevkit::SeatRun run;
    run.seat = qevkit::ReviewSeat::zen;
    run.state = qevkit::SeatRunState::ran();
    // A blank summary leaves the cell at seat name and status.
    run.summary = "   ";
    EXPECT_EQ(qevkit::SeatRunLabel::cell(run), "Duz: ran · nothing found");
    run.model = "vendor/model-x";
    run.durationMs = 1500;
    run.summary = "Looked at the loop.";
    // Facts follow the status after a comma and the summary after a full stop; 1500 ms reads 1.5 s
    // and the model shows its last segment.
    EXPECT_EQ(qevkit::SeatRunLabel::cell(run),
              "Duz: ran · nothing found, model-x · cost not reported · 1.5 s. Looked at the loop.");
}
