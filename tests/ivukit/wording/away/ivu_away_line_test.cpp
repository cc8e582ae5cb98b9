/*
 * Checks IvuAwayTracker, which stores a per-project baseline when the user leaves and, on return,
 * gives a line only after at least 20 minutes away. It also checks IvuAwayLine::line, which
 * compares that baseline with the current projects. The loudest change leads, and further changes
 * and unmeasured projects are named or counted in a single sentence.
 */
#include <gtest/gtest.h>

#include "ivukit/wording/away/ivu_away_line.h"

namespace ivukit {
namespace {

using AwayTestKind = qevkit::HonestState::Kind;
using AwayTestClock = std::chrono::system_clock;

// Returning without having left gives nothing. Returning after 1199 s gives nothing and still
// clears leftAt and the baseline, while 1200 s is enough for a line.
TEST(IvuAwayTracker, UnderTwentyMinutesNothingAndTheBaselineIsCleared) {
    IvuAwayTracker tracker;
    const AwayTestClock::time_point left{};
    const std::vector<IvuAwayProject> now{{.name = "api", .kind = AwayTestKind::completeWithFindings, .newHighs = 2}};
    EXPECT_EQ(tracker.returned(left, now), std::nullopt);  // never left
    tracker.leave(left, {{"api", AwayTestKind::completeClean}});
    // A second leave keeps the first departure and its one-project baseline.
    tracker.leave(left + std::chrono::seconds(5), {});  // a second departure changes nothing
    EXPECT_EQ(tracker.baseline().size(), 1u);
    EXPECT_EQ(tracker.returned(left + std::chrono::seconds(1199), now), std::nullopt);
    EXPECT_EQ(tracker.leftAt(), std::nullopt);
    EXPECT_TRUE(tracker.baseline().empty());
    tracker.leave(left, {{"api", AwayTestKind::completeClean}});
    EXPECT_EQ(tracker.returned(left + std::chrono::seconds(1200), now),
              "While you were out, api came up HIGH 2 times, and nothing else moved \u2014 want the short version?");
}

// A project with no kind, or one never opened, counts as unmeasured.
TEST(IvuAwayLine, TheLoudestChangeLeadsAndUnmeasuredProjectsAreNamed) {
    const IvuAwayBaseline before{{"api", AwayTestKind::completeClean},
                                 {"shop", AwayTestKind::completeClean},
                                 {"docs", std::nullopt},
                                 {"cli", AwayTestKind::neverOpened},
                                 {"web", AwayTestKind::neverOpened}};
    struct Case {
        std::vector<IvuAwayProject> now;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        // Nothing changed, three still unmeasured: no line.
        {{{.name = "docs"}, {.name = "cli", .kind = AwayTestKind::neverOpened}}, std::nullopt},
        // CRITICAL with 5 beats HIGH with 400.
        {{{.name = "api", .kind = AwayTestKind::completeClean, .newHighs = 400},
          {.name = "shop", .kind = AwayTestKind::completeClean, .newHighs = 5, .highSeverity = "CRITICAL"}},
         "While you were out, shop came up CRITICAL 5 times, and api came up HIGH 400 times too \u2014 want the short "
         "version?"},
        // A move into partial review leads over a move into clean; one other change.
        {{{.name = "cli", .kind = AwayTestKind::completeClean},
          {.name = "api", .kind = AwayTestKind::partiallyReviewed}},
         "While you were out, api went from \u201CComplete and clean\u201D to \u201CPartially reviewed\u201D, and cli "
         "is now \u201CComplete and clean\u201D \u2014 want the short version?"},
        // One change, one unmeasured project left as it was.
        {{{.name = "api", .kind = AwayTestKind::completeWithFindings, .newHighs = 1}, {.name = "docs"}},
         "While you were out, api came up HIGH, and I can\u2019t vouch for docs (\u201Cnot measured\u201D) \u2014 "
         "want the short version?"},
        // One change, two unmeasured.
        {{{.name = "api", .kind = AwayTestKind::completeWithFindings, .newHighs = 1},
          {.name = "docs"},
          {.name = "cli", .kind = AwayTestKind::neverOpened}},
         "While you were out, api came up HIGH, and I can\u2019t vouch for 2 others \u2014 they aren\u2019t measured "
         "\u2014 want the short version?"},
        // A new project still not measured, with another change and an unmeasured one.
        {{{.name = "new"}, {.name = "shop", .kind = AwayTestKind::neverOpened}, {.name = "docs"}},
         "While you were out, shop went from \u201CComplete and clean\u201D to \u201CNever opened\u201D, and 1 more "
         "changed, with 1 I can\u2019t vouch for \u2014 want the short version?"},
    };
    // A CRITICAL severity outranks a bigger HIGH count, and a move into partial review leads over
    // a move into clean. One unmeasured project is named, while two or more are only counted.
    // "new" is not in the baseline and never measured, so it adds to the unmeasured count rather
    // than the changes.
    for (const Case& c : cases) EXPECT_EQ(IvuAwayLine::line(before, c.now), c.line);
    // With an empty baseline, a new unmeasured project still makes a line.
    EXPECT_EQ(IvuAwayLine::line({}, {{.name = "fresh"}}),
              "While you were out, fresh showed up as \u201Cnot measured\u201D, and nothing else moved \u2014 want the "
              "short version?");
}

}  // namespace
}  // namespace ivukit
