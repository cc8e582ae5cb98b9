#include "qevkit/directives/record/directive_identity.h"

#include <gtest/gtest.h>

using namespace qevkit;

// The golden values are SHA-256 over "<root>\n<key>" worked out with
// printf and sha256sum, first 16 hex digits.
TEST(DirectiveIdentity, IdIsPrefixedHashOfRootLineFeedKey) {
    EXPECT_EQ(DirectiveIdentity::id("/work/app", "src/a.c#12#Null deref"), "vld-b180cf4cacf54782");
    EXPECT_EQ(DirectiveIdentity::id("/work/app", "panel-down"), "vld-e24eb869c08220e2");
    EXPECT_EQ(DirectiveIdentity::id("/work/app", "fp-1"), "vld-b8bc871d02a308fe");
}

TEST(DirectiveIdentity, SameInputsSameIdOtherInputsOther) {
    const std::string a = DirectiveIdentity::id("/work/app", "fp-1");
    EXPECT_EQ(a, DirectiveIdentity::id("/work/app", "fp-1"));
    EXPECT_EQ(a.size(), 20u);
    EXPECT_NE(a, DirectiveIdentity::id("/work/app2", "fp-1"));
    EXPECT_NE(a, DirectiveIdentity::id("/work/app", "fp-2"));
}

TEST(DirectiveIdentity, PathSafeIdTable) {
    struct Case {
        std::optional<std::string> text;
        bool safe;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {"", false},
        {std::string(128, 'a'), true},
        {std::string(129, 'a'), false},
        {"abc_def", false},
        {"abc/def", false},
        {"..", false},
        {"caf\xC3\xA9", false},
        {"Session-01-ABC", true},
        {"a b", false},
    };
    for (const Case& c : cases) {
        const auto got = DirectiveIdentity::pathSafeId(c.text);
        EXPECT_EQ(got.has_value(), c.safe) << c.text.value_or("<none>");
        if (c.safe) {
            EXPECT_EQ(*got, *c.text);
        }
    }
}
