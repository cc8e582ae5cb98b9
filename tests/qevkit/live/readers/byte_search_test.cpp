#include "qevkit/live/readers/byte_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using qevkit::findAny;
using qevkit::findBytes;

namespace {

// The earliest of the needles from `from` on, by plain search.
std::size_t earliest(std::string_view text, std::initializer_list<std::string_view> needles, std::size_t from) {
    std::size_t best = std::string_view::npos;
    for (auto n : needles) best = std::min(best, text.find(n, from));
    return best;
}

}  // namespace

TEST(ByteSearch, FindsWhatStringFindFindsAtEveryOffset) {
    const std::string needles[] = {"\\u", "\"tool_use\"", "cwd", "x", "", "\xff\x80"};
    // Needles at each offset around the 64-byte steps, in text dense with
    // their first byte, and cut off at the end.
    const std::string filler = R"(ok\n\t"quoted" \\n c"w "tool_us\\\)";
    for (const auto& needle : needles)
        for (std::size_t at = 0; at < 140; ++at) {
            std::string text;
            while (text.size() < at) text += filler;
            text.resize(at);
            for (const std::string& tail : {needle, needle.substr(0, needle.size() / 2), needle + filler})
                EXPECT_EQ(findBytes(text + tail, needle), std::string_view(text + tail).find(needle))
                    << "needle " << needle << " at " << at;
        }

    // Random texts over a small alphabet, so that pairs and near misses abound.
    std::uint64_t state = 42;
    const std::string alphabet = "\\u\"tool_secwd\xff\x80";
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        state = state * 6364136223846793005ULL + 1;
        std::size_t length = (state >> 40) % 300;
        for (std::size_t k = 0; k < length; ++k) {
            state = state * 6364136223846793005ULL + 1;
            text += alphabet[(state >> 33) % alphabet.size()];
        }
        for (const auto& needle : needles)
            ASSERT_EQ(findBytes(text, needle), std::string_view(text).find(needle)) << text;
        for (std::size_t from : {std::size_t{0}, std::size_t{1}, length / 2, length}) {
            ASSERT_EQ(findAny(text, {"\"tool_use\"", "\\u"}, from), earliest(text, {"\"tool_use\"", "\\u"}, from))
                << text;
            ASSERT_EQ(findAny(text, {"cwd", "x", "\xff\x80"}, from), earliest(text, {"cwd", "x", "\xff\x80"}, from))
                << text;
        }
    }
}
