#include "qevkit/live/utf8_repair.h"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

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

TEST(Utf8Repair, ReplacesEachInvalidSequenceWhereverItFalls) {
    const std::string ascii = "tool output line 0123456789 ";
    const char* broken[] = {"\xff", "\x80", "\xc3", "\xe2\x82", "\xf0\x9f\x98", "\xc0\xaf", "\xed\xa0\x80",
                            "\xf4\x90\x80\x80", "\xe9t\xe9", "\xc3\xa9\xff\xc3\xa9"};
    std::vector<std::string> inputs{"", "plain ascii", "caf\xc3\xa9 \xf0\x9f\x98\x80 \xe2\x82\xac", ascii + ascii + ascii};
    // Each fault at every offset of an ASCII run, across the eight-byte steps.
    for (const char* fault : broken)
        for (std::size_t at = 0; at <= 17; ++at)
            inputs.push_back(ascii.substr(0, at) + fault + ascii.substr(0, 19 - at % 5));
    for (const auto& input : inputs) EXPECT_EQ(qevkit::repairUtf8(input), reference(input)) << input;

    EXPECT_EQ(qevkit::repairUtf8("a\xff" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(qevkit::repairUtf8("\xe2\x82"), reference("\xe2\x82"));
}
