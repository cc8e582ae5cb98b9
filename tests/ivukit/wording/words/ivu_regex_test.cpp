/*
 * Checks that IvuRegex gives the same results whether setCaching is on or off, including for
 * patterns that do not compile. It also checks that case-sensitive and case-insensitive
 * compilations of one pattern stay apart, that escaped quotes metacharacters but not blanks, and
 * that replacedLiterally inserts its replacement as written.
 */
#include <gtest/gtest.h>

#include "ivukit/wording/words/ivu_regex.h"
#include "ivukit/wording/words/ivu_word_tests.h"

namespace ivukit {
namespace {

// The process's pattern cache changes how long an answer takes, never the answer.
TEST(IvuRegex, CachedAndPerCallPatternsGiveTheSameAnswers) {
    struct Case {
        const char* pattern;
        const char* text;
        bool caseInsensitive;
    };
    // Two patterns do not compile, so whatever found and matchedTexts return for them must also
    // match across modes; the last case runs the digit class over mixed text.
    const Case cases[] = {
        {"(?<![\\p{L}\\p{N}])sauber(?![\\p{L}\\p{N}])", "Alles SAUBER.", true},
        {"\\bclean\\b", "clean-up", false},
        {"(unclosed", "anything", false},
        {"[", "[", true},
        {"\\p{Nd}+", "\u0664\u0665 and 12", false},
    };
    for (const Case& c : cases) {
        IvuRegex::setCaching(false);
        const auto freshFound = IvuRegex::found(c.pattern, std::string_view(c.text), c.caseInsensitive);
        const auto freshTexts = IvuRegex::matchedTexts(c.pattern, c.text, c.caseInsensitive);
        IvuRegex::setCaching(true);
        // The first round compiles into the cache and the second reads from it.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(IvuRegex::found(c.pattern, std::string_view(c.text), c.caseInsensitive), freshFound) << c.pattern;
            EXPECT_EQ(IvuRegex::matchedTexts(c.pattern, c.text, c.caseInsensitive), freshTexts) << c.pattern;
        }
    }
    // Case-sensitive and case-insensitive compilations are kept apart.
    EXPECT_EQ(IvuRegex::found("HIGH", std::string_view("high"), false), false);
    EXPECT_EQ(IvuRegex::found("HIGH", std::string_view("high"), true), true);
    // Still false after the insensitive compile, so the cached entry depends on the flag as well
    // as the pattern.
    EXPECT_EQ(IvuRegex::found("HIGH", std::string_view("high"), false), false);
    EXPECT_EQ(IvuRegex::escaped("a.b*c d"), "a\\.b\\*c d");
    // "$1" goes in as written rather than as a group reference.
    EXPECT_EQ(IvuRegex::replacedLiterally("x", "axbx", "$1", false), "a$1b$1");
}

}  // namespace
}  // namespace ivukit
