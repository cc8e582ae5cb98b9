/*
 * Exercises IcuPattern's find, capture and replace calls and its case option. For a valid pattern
 * foundIn answers true or false; for a pattern that failed to compile it answers nullopt. A broken
 * pattern also returns replaceAll's input unchanged.
 */
#include "qevkit/foundation/core/icu_pattern.h"

#include <gtest/gtest.h>

namespace {

using qevkit::IcuPattern;

TEST(IcuPatternTest, FindsCapturesAndReplaces) {
    const IcuPattern status(R"(\bhttp (\d{3})\b)");
    ASSERT_TRUE(status.valid());
    EXPECT_EQ(status.foundIn("got http 503 back"), true);
    // The trailing \b rejects "5034", so the three digits must stand alone.
    EXPECT_EQ(status.foundIn("got http 5034"), false);
    EXPECT_EQ(status.firstGroup("got http 503 back", 1), "503");
    EXPECT_EQ(status.firstGroup("nothing", 1), std::nullopt);
    // $1 in the replacement is the first capture, so each run of spaces before the punctuation is
    // removed.
    EXPECT_EQ(IcuPattern(R"(\s+([:;,.]))").replaceAll("a  : b ,c", "$1"), "a: b,c");
}

TEST(IcuPatternTest, CaseInsensitiveOnRequest) {
    EXPECT_EQ(IcuPattern("qev").foundIn("QEV"), false);
    EXPECT_EQ(IcuPattern("qev", IcuPattern::Case::insensitive).foundIn("QEV"), true);
    EXPECT_EQ(IcuPattern("(?m)^\\s*//").foundIn("{\n  // note\n}"), true);
}

TEST(IcuPatternTest, ABrokenPatternNeverMatches) {
    const IcuPattern broken("(unclosed");
    EXPECT_FALSE(broken.valid());
    EXPECT_EQ(broken.foundIn("(unclosed"), std::nullopt);
    EXPECT_EQ(broken.firstGroup("(unclosed", 0), std::nullopt);
    EXPECT_EQ(broken.replaceAll("(unclosed", "x"), "(unclosed");
}

}  // namespace
