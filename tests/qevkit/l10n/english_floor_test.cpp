/*
 * Checks the built-in English text table: each key is listed once with non-empty text, and the
 * lookup map serves the missing-text message.
 */
#include "qevkit/l10n/english_floor.h"

#include <gtest/gtest.h>

#include <set>

using namespace qevkit;

TEST(EnglishFloor, EveryKeyIsListedOnceWithAText) {
    std::set<std::string> seen;
    for (const auto& e : EnglishFloor::entries()) {
        EXPECT_TRUE(seen.insert(e.key).second) << "listed twice: " << e.key;
        EXPECT_NE(std::string(e.text), "") << e.key;
    }
    EXPECT_EQ(EnglishFloor::table().at("qev.i18n.missing"), "This text is missing in this language.");
}
