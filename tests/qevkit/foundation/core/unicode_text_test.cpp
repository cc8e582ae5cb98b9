#include "qevkit/foundation/core/unicode_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace UnicodeText = qevkit::UnicodeText;

TEST(UnicodeTextTest, TrimsWhiteSpaceOrOnlyBlanks) {
    struct Case {
        std::string text;
        std::string trimmed;
        std::string trimmedBlanks;
    };
    const std::vector<Case> cases = {
        {"  a b\t", "a b", "a b"},   {"\n a \r\n", "a", "\n a \r\n"},
        {"\u3000x\u00A0", "x", "x"}, {" \xFF ", "\xFF", "\xFF"},  // an ill-formed byte is text, not space
        {" \u3000\n", "", "\n"},     {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnicodeText::trimmed(c.text), c.trimmed) << c.text;
        EXPECT_EQ(UnicodeText::trimmedBlanks(c.text), c.trimmedBlanks) << c.text;
        EXPECT_EQ(UnicodeText::hasNonWhitespace(c.text), !c.trimmed.empty()) << c.text;
    }
}

TEST(UnicodeTextTest, CaseMappingAndCountsWithoutALocale) {
    EXPECT_EQ(UnicodeText::uppercased("high"), "HIGH");
    EXPECT_EQ(UnicodeText::uppercased("straße"), "STRASSE");
    EXPECT_EQ(UnicodeText::lowercased("İSTANBUL"), "i\u0307stanbul");
    EXPECT_EQ(UnicodeText::lowercased("ÀB"), "àb");
    EXPECT_EQ(UnicodeText::characterCount("ab"), 2u);
    EXPECT_EQ(UnicodeText::characterCount("é\u3000"), 2u);
    EXPECT_EQ(UnicodeText::characterCount("a\xE3\x80"), 2u);  // a cut sequence counts once
}

// Cuts for display and ids never split a UTF-8 sequence, whatever the text.
TEST(UnicodeTextTest, FirstCodePointsKeepsSequencesWhole) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string first;
    };
    const std::vector<Case> cases = {
        {"abcdef", 3, "abc"},
        {"ab", 5, "ab"},
        {"", 2, ""},
        {"abc", 0, ""},
        {"héllo", 2, "hé"},
        {"日本語テキスト", 3, "日本語"},
        {"a😀b", 2, "a😀"},
        {"e\u0301x", 1, "e"},           // a combining mark is a code point of its own
        {"a\xE3\x80", 2, "a\xE3\x80"},  // a cut sequence stays whole
        {"\x80\x80z", 1, "\x80\x80"},   // stray continuation bytes stay together
    };
    for (const Case& c : cases) EXPECT_EQ(UnicodeText::firstCodePoints(c.text, c.count), c.first) << c.text;
}

TEST(UnicodeTextTest, CanonicallyEquivalentTextsCompareEqual) {
    EXPECT_EQ(UnicodeText::nfc("e\u0301"), "é");
    EXPECT_EQ(UnicodeText::canonicalCompare("e\u0301", "é"), std::strong_ordering::equal);
    EXPECT_TRUE(UnicodeText::canonicalLess("Z", "a"));
    EXPECT_TRUE(UnicodeText::canonicalLess("é", "f\u0301") == false);
}

}  // namespace
