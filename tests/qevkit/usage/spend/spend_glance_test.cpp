/*
 * Tests SpendGlance::chip and SpendStateLine, which turn an optional SpendSnapshot and the current
 * time into a short chip and a one-line status sentence. A chip has text, a tone and help text.
 * Helper builders make providers whose primary window is used at a given percent and may reset
 * some seconds from kGlanceNow. Other helpers make providers that errored or reported no windows.
 * The cases fix which state wins: not read, failed, not installed and stale come first. Among
 * readable accounts, those at 100 percent outrank those at 80 percent or more, and both outrank
 * unreadable providers.
 */
#include "qevkit/usage/spend/spend_glance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using qevkit::CodexBarProvider;
using qevkit::CodexBarWindow;
using qevkit::SpendGlanceTone;
using qevkit::SpendSnapshot;
using qevkit::TimePoint;
namespace Glance = qevkit::SpendGlance;
namespace Line = qevkit::SpendStateLine;

const TimePoint kGlanceNow{std::chrono::seconds{1'800'000'000}};

TimePoint inSeconds(double seconds) {
    // Converts fractional seconds to the clock's tick, so offsets like -3601 land on exact
    // instants.
    return kGlanceNow + std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds));
}

CodexBarWindow glanceWindow(double percent, std::optional<double> resetsIn = std::nullopt) {
    CodexBarWindow w;
    w.usedPercent = percent;
    if (resetsIn) w.resetsAt = inSeconds(*resetsIn);
    return w;
}

CodexBarProvider usedAt(double percent, std::optional<double> resetsIn = std::nullopt) {
    CodexBarProvider p;
    p.provider = "p";
    p.primary = glanceWindow(percent, resetsIn);
    return p;
}

CodexBarProvider unreadableProvider() {
    CodexBarProvider p;
    p.provider = "u";
    p.errorMessage = "signed out";
    return p;
}

CodexBarProvider withoutWindows() {
    CodexBarProvider p;
    p.provider = "w";
    return p;
}

SpendSnapshot loadedNow(std::vector<CodexBarProvider> providers) {
    return SpendSnapshot::loaded(std::move(providers), kGlanceNow);
}

TEST(SpendGlanceTest, ChipByReading) {
    struct Case {
        std::optional<SpendSnapshot> snapshot;
        std::string text;
        SpendGlanceTone tone;
        std::string helpStart;
    };
    const auto u = unreadableProvider();
    // A reading exactly 3600 seconds old is still fresh, while 3601 is stale. A list of only
    // unreadable providers reads as none readable. Help counts include unreadable providers, so
    // {1, 2, 79.9, u} gives "1 of 4".
    const std::vector<Case> cases = {
        {std::nullopt, "not read", SpendGlanceTone::unknown, "Accounts & Spend hasn't been read yet"},
        {SpendSnapshot::failed("x"), "read failed", SpendGlanceTone::unknown, "CodexBar couldn't be read"},
        {SpendSnapshot::notInstalled(), "no CodexBar", SpendGlanceTone::unknown,
         "CodexBar isn't installed on this computer"},
        {SpendSnapshot::loaded({usedAt(10)}, inSeconds(-3601)), "stale", SpendGlanceTone::unknown,
         "This reading is over an hour old."},
        {SpendSnapshot::loaded({usedAt(10)}, inSeconds(-3600)), "clear", SpendGlanceTone::ok, "No account is near"},
        {loadedNow({}), "no providers", SpendGlanceTone::unknown, "CodexBar has no providers turned on"},
        {loadedNow({u, u}), "none readable", SpendGlanceTone::unknown, "CodexBar reported no account"},
        {loadedNow({usedAt(100), u}), "1 at limit", SpendGlanceTone::blocked, "One account is at its limit."},
        {loadedNow({usedAt(150), usedAt(100), usedAt(90)}), "2 at limit", SpendGlanceTone::blocked,
         "2 accounts are at their limit."},
        {loadedNow({usedAt(80), usedAt(10)}), "1 near limit", SpendGlanceTone::near, "One account is near a limit."},
        {loadedNow({usedAt(80), usedAt(99.9), u}), "2 near limit", SpendGlanceTone::near,
         "2 accounts are near a limit."},
        {loadedNow({usedAt(1), usedAt(2), usedAt(79.9), u}), "1 unreadable", SpendGlanceTone::unknown,
         "1 of 4 accounts couldn't be read"},
        {loadedNow({usedAt(1), u, u}), "2 unreadable", SpendGlanceTone::unknown, "2 of 3 accounts couldn't be read"},
        {loadedNow({usedAt(1), withoutWindows()}), "not measured", SpendGlanceTone::unknown,
         "An account reported no limit windows"},
    };
    for (const auto& c : cases) {
        const auto chip = Glance::chip(c.snapshot, kGlanceNow);
        EXPECT_EQ(chip.text, c.text) << c.text;
        EXPECT_EQ(chip.tone, c.tone) << c.text;
        EXPECT_TRUE(chip.help.starts_with(c.helpStart)) << chip.help;
    }
}

TEST(SpendGlanceTest, TheModelsChipAgesFromItsLatestReading) {
    const auto older = SpendSnapshot::loaded({usedAt(10)}, inSeconds(-7200));
    EXPECT_EQ(Glance::chip(older, kGlanceNow).text, "stale");
    // A later reading time passed beside the snapshot replaces the snapshot's own age, so a
    // two-hour-old snapshot read a minute ago is clear. nullopt falls back to the snapshot's time.
    EXPECT_EQ(Glance::chip(older, inSeconds(-60), kGlanceNow).text, "clear");
    EXPECT_EQ(Glance::chip(older, std::nullopt, kGlanceNow).text, "stale");
    // A failed snapshot stays failed whatever the latest reading time.
    EXPECT_EQ(Glance::chip(SpendSnapshot::failed("x"), inSeconds(-60), kGlanceNow).text, "read failed");
}

TEST(SpendStateLineTest, LineByReading) {
    const auto u = unreadableProvider();
    // Two full windows resetting in 2 hours and in 3 days give "back in 3 d 0 h", so a fully
    // blocked account is back only at its latest reset.
    CodexBarProvider twoFull = usedAt(100, 2 * 3600.0);
    twoFull.secondary = glanceWindow(100, 3 * 86400.0);
    CodexBarProvider fullWithoutReset = usedAt(100);
    // A reset already in the past drops the "back in" part, just as a missing reset does.
    CodexBarProvider fullPastReset = usedAt(100, -10);
    // Across accounts, the earliest return is shown as "first back in". A near-limit line shows
    // the next reset, or drops it when that reset has already passed.
    const std::vector<std::pair<SpendSnapshot, std::string>> cases = {
        {SpendSnapshot::failed("it didn't answer within a minute"),
         "Couldn't read CodexBar: it didn't answer within a minute."},
        {SpendSnapshot::notInstalled(),
         "CodexBar isn't installed on this computer — install it to see every account's limits here."},
        {loadedNow({}), "CodexBar has no providers turned on."},
        {loadedNow({u}), "CodexBar couldn't read its only provider."},
        {loadedNow({u, u, u}), "CodexBar couldn't read any of its 3 providers."},
        {loadedNow({twoFull, usedAt(10)}), "1 account at its limit · back in 3 d 0 h"},
        {loadedNow({usedAt(100, 3600), usedAt(120, 5 * 3600)}), "2 accounts at their limit · first back in 1 h 0 m"},
        {loadedNow({fullWithoutReset}), "1 account at its limit"},
        {loadedNow({fullPastReset, usedAt(10)}), "1 account at its limit"},
        {loadedNow({usedAt(85, 1800), usedAt(10)}), "1 near a limit · next reset in 30 min"},
        {loadedNow({usedAt(85, -5), usedAt(10)}), "1 near a limit"},
        {loadedNow({usedAt(85, 1800), usedAt(100)}), "1 account at its limit · 1 near a limit"},
        {loadedNow({usedAt(10), usedAt(79.9)}), "No account is near a limit"},
        {loadedNow({usedAt(10), u, u}), "No account is near a limit · 2 providers couldn't be read"},
        {loadedNow({usedAt(10), withoutWindows()}), "1 account reported no limit windows — not measured"},
        {loadedNow({withoutWindows(), withoutWindows(), u}),
         "2 accounts reported no limit windows — not measured · 1 provider couldn't be read"},
    };
    for (const auto& [snapshot, line] : cases) EXPECT_EQ(Line::line(snapshot, kGlanceNow), line);
}

TEST(SpendStateLineTest, Durations) {
    // Durations are floored to whole units. Anything below 60 s, negative, NaN or infinite reads
    // as under a minute. Up to an hour is shown in minutes, up to a day in hours and minutes, and
    // beyond that in days and hours. So 90061 s is 1 d 1 h, with the leftover minute dropped.
    const std::vector<std::pair<double, std::string>> cases = {
        {-5, "under a minute"},
        {0, "under a minute"},
        {59.9, "under a minute"},
        {60, "1 min"},
        {3599, "59 min"},
        {3600, "1 h 0 m"},
        {5400, "1 h 30 m"},
        {86399, "23 h 59 m"},
        {86400, "1 d 0 h"},
        {90061, "1 d 1 h"},
        {std::numeric_limits<double>::quiet_NaN(), "under a minute"},
        {-std::numeric_limits<double>::infinity(), "under a minute"},
        {std::numeric_limits<double>::infinity(), "under a minute"},
        {1e300, "11574074074 d 1 h"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Line::duration(seconds), text) << seconds;
}

}  // namespace
