// The one JSON string escape the digests and the settings writers share.
#include "qevkit/foundation/core/json_quote.h"

#include <gtest/gtest.h>

namespace {

using qevkit::JsonQuote::Solidus;

TEST(JsonQuote, EscapesOnlyTheFixedSetAndTheSolidusWhenAsked) {
    struct Case {
        std::string text;
        std::string kept;
        std::string escaped;
    } cases[] = {
        {"", R"("")", R"("")"},
        {"plain ütf", "\"plain ütf\"", "\"plain ütf\""},
        {"a/b", R"("a/b")", R"("a\/b")"},
        {"q\"b\\", R"("q\"b\\")", R"("q\"b\\")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")", R"("\b\f\n\r\t")"},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\"", "\"\\u0001\\u001f\x7f\""},
        {std::string("nul\0", 4), R"("nul\u0000")", R"("nul\u0000")"},
    };
    for (const auto& c : cases) {
        std::string kept = "x";
        qevkit::JsonQuote::append(kept, c.text);
        EXPECT_EQ(kept, "x" + c.kept) << c.text;
        std::string escaped;
        qevkit::JsonQuote::append(escaped, c.text, Solidus::escaped);
        EXPECT_EQ(escaped, c.escaped) << c.text;
    }
}

}  // namespace
