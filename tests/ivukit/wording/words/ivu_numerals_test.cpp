/*
 * Checks IvuNumerals, which reports numbers in a line, in digits or in words, that the grounding
 * text does not also contain. digitTokens splits a digit run into the whole run, its parts and,
 * across a comma, the joined number; a line's number is grounded when any of its forms appears in
 * the grounds. ungrounded reports every form of each ungrounded number in a sorted list, and
 * ungroundedDigits and ungroundedSpelled each report only one kind.
 */
#include <gtest/gtest.h>

#include "ivukit/wording/words/ivu_numerals.h"

namespace ivukit {
namespace {

using Reported = std::vector<std::string>;

TEST(IvuNumerals, DigitTokensTakeEveryFormOfARun) {
    using Tokens = std::set<std::string>;
    EXPECT_EQ(IvuNumerals::digitTokens("1,000"), (Tokens{"1,000", "1", "000", "1000"}));
    EXPECT_EQ(IvuNumerals::digitTokens("3.5"), (Tokens{"3.5", "3", "5"}));
    EXPECT_EQ(IvuNumerals::digitTokens("2.0"), (Tokens{"2.0", "2", "0"}));
    // A comma between digits is also read as a grouping mark, so "1,5" gives 15 as well; in these
    // cases a dot gives no joined form.
    EXPECT_EQ(IvuNumerals::digitTokens("1,5"), (Tokens{"1,5", "1", "5", "15"}));
    EXPECT_EQ(IvuNumerals::digitTokens("1.2.3"), (Tokens{"1.2.3", "1", "2", "3"}));
    // Digits followed by letters or a percent sign keep only their digits.
    EXPECT_EQ(IvuNumerals::digitTokens("1k 50% 3rd"), (Tokens{"1", "50", "3"}));
    EXPECT_EQ(IvuNumerals::canonical(0.5), "0.5");
    EXPECT_EQ(IvuNumerals::canonical(-3), "-3");
}

TEST(IvuNumerals, UngroundedNumbersInDigitsAndWords) {
    struct Case {
        const char* line;
        const char* grounds;
        Reported reported;
    };
    // "No one", "one of" and ordinals are not numbers, while a leading "One" is. "twenty-one" is
    // grounded by its parts 20 and 1. "1000" in the grounds covers only the joined form of
    // "1,000", so its parts and the written form are still reported.
    const Case cases[] = {
        {"No one knows", "", {}},
        {"one of the findings", "", {}},
        {"One finding is open", "", {"1", "one"}},
        {"x", "No one knows", {}},
        {"a dozen of them", "12 found", {}},
        {"a dozen of them", "twelve found", {}},
        {"half of it", "0.5", {}},
        {"half of it", "half", {}},
        {"half of it", "", {"0.5", "half"}},
        {"twenty-one", "20 and 1", {}},
        {"3.5 hours", "3.5", {}},
        {"3.5 hours", "3 and 5", {"3.5"}},
        {"1,000 rows", "1000", {"000", "1", "1,000"}},
        {"1000 rows", "1,000", {}},
        {"the first and third", "", {}},
        {"", "", {}},
        {"7 open", "", {"7"}},
    };
    for (const Case& c : cases) EXPECT_EQ(IvuNumerals::ungrounded(c.line, c.grounds), c.reported) << c.line;
}

TEST(IvuNumerals, DigitsAloneAndSpelledInALanguage) {
    // Only digits are reported, so "drei" and "two" are ignored, and a spelled "twelve" in the
    // grounds still covers 12.
    EXPECT_EQ(IvuNumerals::ungroundedDigits("3 Befunde, drei", "2"), (Reported{"3"}));
    EXPECT_EQ(IvuNumerals::ungroundedDigits("two of 12", "twelve"), (Reported{}));
    // English number words are still found with the German locale and are reported in lower case.
    EXPECT_EQ(IvuNumerals::ungroundedSpelled("Seven and ten", "10", AppLocale::de), (Reported{"seven"}));
}

}  // namespace
}  // namespace ivukit
