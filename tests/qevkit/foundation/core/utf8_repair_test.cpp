#include "qevkit/foundation/core/utf8_repair.h"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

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
        {"a\xFF"
         "b",
         "a" + R + "b"},
        {"\xC0\xAF", R + R},                  // overlong lead
        {"\xE0\x80\x80", R + R + R},          // overlong three-byte
        {"\xED\xA0\x80", R + R + R},          // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},  // past U+10FFFF
        {"\xF0\x9F\x98"
         "a",
         R + "a"},            // cut short, then ASCII
        {"\xE2\x82", R},      // cut short at the end
        {"\x80\xBF", R + R},  // lone continuation bytes
        {"\xF5\x80", R + R},
        // The mixed example of the Unicode standard's chapter 3.
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", "a" + R + R + R + "b" + R + "c" + R + R + "d"},
    };
    for (const Case& c : cases) EXPECT_EQ(qevkit::repairedUtf8(c.in), c.out) << testing::PrintToString(c.in);
}

}  // namespace

namespace {

// One character at a time, every invalid sequence replaced: what the fast
// paths must reproduce byte for byte.
std::string reference(std::string_view bytes) {
    std::string out;
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    int32_t length = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < length;) {
        int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(bytes.data() + start, static_cast<std::size_t>(i - start));
    }
    return out;
}

}  // namespace

TEST(Utf8RepairTest, ReplacesEachInvalidSequenceWhereverItFalls) {
    const std::string ascii = "tool output line 0123456789 ";
    const char* broken[] = {"\xff",         "\x80",
                            "\xc3",         "\xe2\x82",
                            "\xf0\x9f\x98", "\xc0\xaf",
                            "\xed\xa0\x80", "\xf4\x90\x80\x80",
                            "\xe9t\xe9",    "\xc3\xa9\xff\xc3\xa9"};
    std::vector<std::string> inputs{"", "plain ascii", "caf\xc3\xa9 \xf0\x9f\x98\x80 \xe2\x82\xac",
                                    ascii + ascii + ascii};
    // Each fault at every offset of an ASCII run, across the eight-byte steps.
    for (const char* fault : broken)
        for (std::size_t at = 0; at <= 17; ++at)
            inputs.push_back(ascii.substr(0, at) + fault + ascii.substr(0, 19 - at % 5));
    for (const auto& input : inputs) EXPECT_EQ(qevkit::repairedUtf8(input), reference(input)) << input;

    EXPECT_EQ(qevkit::repairedUtf8("a\xff"
                                   "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(qevkit::repairedUtf8("\xe2\x82"), reference("\xe2\x82"));
}
