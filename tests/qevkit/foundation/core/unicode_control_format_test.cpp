/*
 * Checks hasControlOrFormat on UTF-8 text. Tabs, newlines, the zero-width joiner and the soft
 * hyphen count, accented and CJK letters do not, and a cut-off UTF-8 sequence is not reported.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/core/unicode_text.h"

namespace {

TEST(UnicodeControlFormatTest, FindsControlAndFormatCharactersAnywhere) {
    using qevkit::UnicodeText::hasControlOrFormat;
    const std::pair<const char*, bool> cases[] = {
        {"plain name", false}, {"caf\u00e9 \u2014 \u65e5\u672c", false},
        {"", false},           {"a\tb", true},
        {"line\n", true},      {"zero\u200dwidth", true},
        {"\u00adsoft", true},  {"bad \xC3", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(hasControlOrFormat(text), expected) << text;
}

}  // namespace
