/*
 * Tests check that RadarDirectiveWords turns a radar title or done key, plus key=value lines, into
 * agent-facing English, and gives nullopt for keys it has no wording for.
 */
#include "qevkit/directives/radar/radar_directive_words.h"

#include <gtest/gtest.h>

#include "qevkit/foundation/l10n/l10n_format.h"

using namespace qevkit;
namespace Words = qevkit::RadarDirectiveWords;

TEST(RadarDirectiveWords, StuckTitleNamesWholeMinutesFromAMinuteOn) {
    const std::string aWhile = "Radar: no progress for a while";
    // 59 seconds, a missing line and a very large value all fall back to "a while". 185 seconds
    // rounds down to 180, three whole minutes, in the duration format.
    EXPECT_EQ(Words::agentTitle("radar.title.stuck", {"quiet_seconds=59"}), aWhile);
    EXPECT_EQ(Words::agentTitle("radar.title.stuck", {}), aWhile);
    EXPECT_EQ(Words::agentTitle("radar.title.stuck", {"quiet_seconds=10000000"}), aWhile);
    EXPECT_EQ(Words::agentTitle("radar.title.stuck", {"quiet_seconds=185"}),
              "Radar: no progress for " + L10nFormat::duration(180, "en_US_POSIX"));
    EXPECT_EQ(Words::agentTitle("radar.title.other", {}), std::nullopt);
}

TEST(RadarDirectiveWords, IntegersAreTheLeadingDigitsOfTheFirstUsableLine) {
    // The first line whose key matches exactly and starts with digits wins. "abc" is skipped, "7x"
    // yields 7, and "repeats_total" is a different key.
    EXPECT_EQ(Words::integer("repeats", {"repeats=abc", "repeats=4"}), 4);
    EXPECT_EQ(Words::integer("repeats", {"repeats=7x"}), 7);
    EXPECT_EQ(Words::integer("repeats", {"repeats_total=9"}), std::nullopt);
    EXPECT_EQ(Words::integer("repeats", {"repeats=9999999"}), 9999999);
    EXPECT_EQ(Words::agentTitle("radar.title.looping.same_failure", {"repeats=4"}),
              "Radar: the same call failed 4 times the same way");
    EXPECT_EQ(Words::agentTitle("radar.title.looping.same_edit", {}), "Radar: the same edit keeps being applied");
}

TEST(RadarDirectiveWords, StuckDoneMeansNamesAnOpenCallOnlyForTheExactLine) {
    // Only the exact value "true" adds the open-call sentence; "yes" gives the plain wording.
    const auto plain = Words::agentDoneMeans("radar.done.stuck", {"call_open=yes"});
    const auto open = Words::agentDoneMeans("radar.done.stuck", {"call_open=true"});
    ASSERT_TRUE(plain && open);
    EXPECT_FALSE(plain->find("has not returned") != std::string::npos);
    EXPECT_EQ(*open,
              *plain + " That call has not returned — it may be waiting on a permission prompt or a hung process.");
    EXPECT_EQ(Words::agentDoneMeans("radar.done.other", {}), std::nullopt);
}
