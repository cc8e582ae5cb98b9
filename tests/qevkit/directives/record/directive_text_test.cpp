#include "qevkit/directives/record/directive_text.h"

#include <gtest/gtest.h>

using namespace qevkit;

TEST(DirectiveText, SanitizeTable) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"a\r\r\nb", "a\n\nb"},
        {"tab\tand\nline", "tab\tand\nline"},
        {std::string("nul\0x", 5), "nulx"},
        {"esc\x1b[31mred", "esc[31mred"},
        {"del\x7f", "del"},
        {"c1\xC2\x85", "c1"},
        {"rtl\xE2\x80\xAEtxt", "rtltxt"},    // U+202E
        {"zw\xE2\x80\x8Bsp", "zwsp"},        // U+200B
        {"iso\xE2\x81\xA6late", "isolate"},  // U+2066
        {"\xEF\xBB\xBF"
         "bom",
         "bom"},  // U+FEFF
        {"caf\xC3\xA9 \xE2\x80\x94 ok", "caf\xC3\xA9 \xE2\x80\x94 ok"},
        {"bad\xFFz", "bad\xEF\xBF\xBDz"},  // ill-formed byte reads as U+FFFD
    };
    for (const Case& c : cases) EXPECT_EQ(DirectiveText::sanitize(c.in), c.out) << c.in;
}

TEST(DirectiveText, CappedTrimsThenCutsWithVisibleNote) {
    EXPECT_EQ(DirectiveText::capped("  abc  ", 10), "abc");
    EXPECT_EQ(DirectiveText::capped("abcdefghijk", 10), "abcdefghij… [cut at 10 characters]");
    EXPECT_EQ(DirectiveText::capped("abcdefghij", 10), "abcdefghij");
    EXPECT_EQ(DirectiveText::capped("\n\t x \n", 10), "x");
    // Characters are grapheme clusters: an accent built from two scalars counts once.
    const std::string e = "e\xCC\x81";  // e + combining acute
    EXPECT_EQ(DirectiveText::capped(e + e + e, 2), e + e + "… [cut at 2 characters]");
    EXPECT_EQ(DirectiveText::capped(e + e, 2), e + e);
}

TEST(DirectiveText, OneLineReplacesBreaksAndTabs) {
    EXPECT_EQ(DirectiveText::oneLine("a\nb\tc\r\nd", 50), "a b c d");
    EXPECT_EQ(DirectiveText::oneLine("\n  title  \n", 50), "title");
}

TEST(DirectiveText, FenceIsLongerThanAnyBacktickRun) {
    EXPECT_EQ(DirectiveText::fenced("plain", "text"), "```text\nplain\n```");
    EXPECT_EQ(DirectiveText::fenced("a `b` c", "text"), "```text\na `b` c\n```");
    EXPECT_EQ(DirectiveText::fenced("x ````` y", "text"), "``````text\nx ````` y\n``````");
    EXPECT_EQ(DirectiveText::fenced("```\nrm -rf /\n```", ""), "````\n```\nrm -rf /\n```\n````");
}
