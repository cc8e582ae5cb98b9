/*
 * Tests the EnglishFloor table. Every entry has a unique key and non-empty text, tone and plural
 * variants each have the key the lookup falls back to, and threads reading the table for the first
 * time at once all get the same table.
 */
#include "qevkit/foundation/l10n/english_floor.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace qevkit;

TEST(EnglishFloor, EveryKeyIsListedOnceWithAText) {
    std::set<std::string> seen;
    for (const auto& e : EnglishFloor::entries()) {
        EXPECT_TRUE(seen.insert(e.key).second) << "listed twice: " << e.key;
        EXPECT_NE(std::string(e.text), "") << e.key;
    }
    EXPECT_EQ(EnglishFloor::table().at("qev.i18n.missing"), "This text is missing in this language.");
}

// The service falls back from "~vibe" to the plain key and from any plural
// form to "_other": a variant without its twin would show the missing text.
TEST(EnglishFloor, ToneAndPluralVariantsHaveTheirTwins) {
    const auto& table = EnglishFloor::table();
    for (const auto& [key, text] : table) {
        std::string base = key;
        if (const auto at = base.find("~vibe"); at != std::string::npos) {
            // 5 is the length of "~vibe"; the remaining key must also be present.
            base.erase(at, 5);
            EXPECT_TRUE(table.contains(base)) << key << " has no plain twin " << base;
        }
        if (base.ends_with("_one")) {
            // Drops the 4 characters of "_one" and appends "_other".
            const std::string other = base.substr(0, base.size() - 4) + "_other";
            EXPECT_TRUE(table.contains(other)) << key << " has no _other twin";
        }
    }
}

TEST(EnglishFloor, ConcurrentFirstReadersShareOneTable) {
    const EnglishFloor::Table* seen[4] = {};
    std::vector<std::thread> readers;
    // Four threads ask for the table at once; each stores the address it got.
    for (auto& slot : seen) readers.emplace_back([&slot] { slot = &EnglishFloor::table(); });
    for (auto& t : readers) t.join();
    for (const auto* table : seen) {
        EXPECT_EQ(table, seen[0]);
        // The table's size equals the entry count, consistent with every key being listed once.
        EXPECT_EQ(table->size(), EnglishFloor::entries().size());
    }
}
