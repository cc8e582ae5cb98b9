#include <gtest/gtest.h>

#include "qevkit/foundation/core/utf8_valid.h"

TEST(Utf8Valid, WholeSequencesOnly) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii text, longer than eight bytes", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 and more ascii after", true},
        {"ends cut \xC3", false},
        {"ends cut \xF0\x9F\x98", false},
        {"overlong \xC0\xAF", false},
        {"overlong \xE0\x80\xAF", false},
        {"surrogate \xED\xA0\x80", false},
        {"beyond \xF4\x90\x80\x80", false},
        {"lone continuation \x80 in ascii run", false},
        // A bad byte after two ASCII words (a literal, not a joined string:
        // GCC 12 warns falsely on joining a literal to a temporary string).
        {"aaaaaaaaaaaaaaaaa\xFF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(qevkit::isValidUtf8(c.bytes), c.valid) << c.bytes;
}
