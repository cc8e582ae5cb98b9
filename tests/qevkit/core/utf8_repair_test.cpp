#include "qevkit/core/utf8_repair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8RepairTest, EachMaximalIllFormedSubpartBecomesOneReplacement) {
    const std::string R = "\uFFFD";
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"plain ascii\n", "plain ascii\n"},
        {"\u00e9\u20ac\U0001F600", "\u00e9\u20ac\U0001F600"},
        {"a\xFF" "b", "a" + R + "b"},
        {"\xC0\xAF", R + R},                      // overlong lead
        {"\xE0\x80\x80", R + R + R},              // overlong three-byte
        {"\xED\xA0\x80", R + R + R},              // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},      // past U+10FFFF
        {"\xF0\x9F\x98" "a", R + "a"},            // cut short, then ASCII
        {"\xE2\x82", R},                          // cut short at the end
        {"\x80\xBF", R + R},                      // lone continuation bytes
        {"\xF5\x80", R + R},
        // The mixed example of the Unicode standard's chapter 3.
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a" + R + R + R + "b" + R + "c" + R + R + "d"},
    };
    for (const Case& c : cases) EXPECT_EQ(qevkit::repairedUtf8(c.in), c.out) << testing::PrintToString(c.in);
}

}  // namespace
