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

TEST(UnicodeTextTest, CanonicallyEquivalentTextsCompareEqual) {
    EXPECT_EQ(UnicodeText::nfc("e\u0301"), "é");
    EXPECT_EQ(UnicodeText::canonicalCompare("e\u0301", "é"), std::strong_ordering::equal);
    EXPECT_TRUE(UnicodeText::canonicalLess("Z", "a"));
    EXPECT_TRUE(UnicodeText::canonicalLess("é", "f\u0301") == false);
}

}  // namespace
