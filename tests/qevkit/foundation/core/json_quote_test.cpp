// The one JSON string escape the digests and the settings writers share.
#include "qevkit/foundation/core/json_quote.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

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
        // The leading x shows that append adds after existing content instead of replacing it.
        std::string kept = "x";
        qevkit::JsonQuote::append(kept, c.text);
        EXPECT_EQ(kept, "x" + c.kept) << c.text;
        std::string escaped;
        qevkit::JsonQuote::append(escaped, c.text, Solidus::escaped);
        EXPECT_EQ(escaped, c.escaped) << c.text;
    }
}

// Each byte that takes an escape, and one above ASCII, at every place of a
// text longer than the sixteen bytes copied at once, alone and beside
// another: the result is the byte-by-byte escape.
TEST(JsonQuote, EveryEscapeAtEveryPlaceOfALongText) {
    auto byteByByte = [](std::string_view text, bool solidus) {
        std::string out = "\"";
        for (const char c : text) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (c == '/' && solidus) {
                out += "\\/";
            } else if (u < 0x20) {
                static constexpr const char* named[] = {"b", "t", "n", nullptr, "f", "r"};
                const char* name = u >= 8 && u <= 13 ? named[u - 8] : nullptr;
                char hex[8];
                std::snprintf(hex, sizeof hex, "u%04x", u);
                out += '\\';
                out += name ? name : hex;
            } else {
                out += c;
            }
        }
        return out + "\"";
    };
    // The specials include 0x7f and 0xc3, which must stay unescaped, and a space as an ordinary
    // byte.
    for (const char special : {'"', '\\', '/', '\n', '\t', '\x01', '\x1f', '\x7f', '\xc3', ' '}) {
        for (std::size_t at = 0; at < 40; ++at) {
            // A second quote goes at the front, just after the special, or at index 39, so the
            // special is tested both next to another escape and apart from one. When also equals
            // at, the quote overwrites the special, which is still a valid text to check.
            for (const std::size_t also : {std::size_t{0}, at + 1, std::size_t{39}}) {
                std::string text(41, 'a');
                text[at] = special;
                text[also] = '"';
                for (const bool solidus : {false, true}) {
                    std::string out;
                    qevkit::JsonQuote::append(out, text, solidus ? Solidus::escaped : Solidus::kept);
                    ASSERT_EQ(out, byteByByte(text, solidus)) << at << " " << also;
                }
            }
        }
    }
}

}  // namespace
