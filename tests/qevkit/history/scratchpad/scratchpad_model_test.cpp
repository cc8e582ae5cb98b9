/*
 * Checks KestruneScratchpadPayload::normalize on line endings, control characters, length caps,
 * trimming and composition, and the JSON round trip of KestruneScratchpadConfig.
 */
#include <gtest/gtest.h>

#include <string>

#include "qevkit/history/scratchpad/scratchpad_model.h"

namespace {

using qevkit::history::KestruneScratchpadConfig;
using qevkit::history::KestruneScratchpadPayload;

std::string repeatedText(const std::string& unit, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
}

// Line endings become "\n", and control characters other than tab and newline are dropped. Text is
// capped at 4000 characters. Flags stop at 2048 characters (16384 bytes), short of 4000, so a byte
// bound also applies. The cut comes before the trim: 10 spaces plus 4000 "z" are cut to 4000
// characters, and trimming then leaves 3990. A decomposed accent is composed.
TEST(KestruneScratchpadModel, Normalisation) {
    const std::string flag = "\U0001F1FA\U0001F1F8";  // eight bytes, one character
    const std::string cjk = "\u6F22";                 // three bytes
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"a\r\nb\rc", "a\nb\nc"},
        {std::string("a\0b\x07"
                     "c\x7f\td\ne",
                     10),
         "abc\td\ne"},
        {std::string(5000, 'q'), std::string(4000, 'q')},
        {repeatedText(cjk, 6000), repeatedText(cjk, 4000)},
        {repeatedText(flag, 3000), repeatedText(flag, 2048)},
        {" \n \n ", ""},
        {std::string(10, ' ') + std::string(4000, 'z'), std::string(3990, 'z')},
        {"e\u0301", "\u00E9"},
    };
    for (const auto& c : cases) EXPECT_EQ(KestruneScratchpadPayload::normalize(c.in), c.out);
}

// Keys are written in sorted order, and a missing auto_copy_enabled reads as false. A version
// other than 1 or unparsable text yields nullopt instead of an error.
TEST(KestruneScratchpadModel, Config) {
    EXPECT_EQ((KestruneScratchpadConfig{1, true}.json()), R"({"auto_copy_enabled":true,"version":1})");
    EXPECT_EQ(KestruneScratchpadConfig::fromJson(R"({"version":1})"), (KestruneScratchpadConfig{1, false}));
    EXPECT_EQ(KestruneScratchpadConfig::fromJson(R"({"version":1,"auto_copy_enabled":true})"),
              (KestruneScratchpadConfig{1, true}));
    EXPECT_EQ(KestruneScratchpadConfig::fromJson(R"({"version":2,"auto_copy_enabled":true})"), std::nullopt);
    EXPECT_EQ(KestruneScratchpadConfig::fromJson("nonsense"), std::nullopt);
}

}  // namespace
