#include <gtest/gtest.h>

#include "qevkit/live/rulefiles/qev_section_markers.h"

using namespace qevkit;

namespace {
const std::string S(QevSectionMarkers::kStart), E(QevSectionMarkers::kEnd);
std::string blockOf(const std::string& c) { return S + "\n" + c + "\n" + E; }
}  // namespace

TEST(QevSectionMarkers, InjectsReplacingOnlyTheFirstBlock) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"", blockOf("C")},
        {"abc", "abc\n\n" + blockOf("C") + "\n"},
        {"abc\n", "abc\n\n\n" + blockOf("C") + "\n"},
        {" \n", " \n\n\n" + blockOf("C") + "\n"},
        {"intro\n" + blockOf("old") + "\ntail\n" + blockOf("second"),
         "intro\n" + blockOf("C") + "\ntail\n" + blockOf("second")},
        {"a " + S + " lone", "a " + S + " lone\n\n" + blockOf("C") + "\n"},
        // An end marker before the start marker closes nothing.
        {E + "\n" + S, E + "\n" + S + "\n\n" + blockOf("C") + "\n"},
        // Of several starts before an end, the last is the block's.
        {S + " a\n" + S + " b\n" + S + "\nold\n" + E + "\n" + E + S,
         S + " a\n" + S + " b\n" + blockOf("C") + "\n" + E + S},
        {E + S + "x" + S + E + S, E + S + "x" + blockOf("C") + S},
    };
    for (const auto& c : cases) EXPECT_EQ(QevSectionMarkers::injectSection(c.text, "C"), c.expected) << c.text;
    const std::string once = QevSectionMarkers::injectSection("abc", "C");
    EXPECT_EQ(QevSectionMarkers::injectSection(once, "C"), once);
}

TEST(QevSectionMarkers, RemovesTheBlockAndTidiesTheFile) {
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {QevSectionMarkers::injectSection("abc", "C"), "abc"},
        {"intro\n" + blockOf("C") + "\n", "intro"},
        {"a\n\n\n\nb\n" + blockOf("C"), "a\n\nb"},
        {"\r\n\xE2\x80\xA8x\xC2\x85" + blockOf("C") + "\f", "x"},
        {"no block here\n", std::nullopt},
        {S + " only", std::nullopt},
        {E + S, std::nullopt},
        {blockOf("C"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(QevSectionMarkers::removeSection(c.text), c.expected) << c.text;
}

// An end marker in the user's own text (or in a finding's) used to be taken
// for the block's end: every write appended another block and a clear left
// the old ones behind.
TEST(QevSectionMarkers, StrayMarkersNeverMultiplyTheBlock) {
    auto count = [](const std::string& text, const std::string& marker) {
        std::size_t n = 0;
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) ++n;
        return n;
    };
    struct Case {
        std::string user;
        std::string plantedAfter;  // the user's own text after the block
    };
    const Case cases[] = {
        {"# Agents\n\nSee below.\n" + E + "\nMore of mine.", "\nLater: " + E},
        // A start marker with no end after it is the user's too (with a
        // later end marker it would be a block like ours).
        {"# Agents\n" + S + " a stray start of mine\nend", ""},
    };
    for (const auto& [user, planted] : cases) {
        std::string text = user;
        for (int write = 1; write <= 3; ++write) {
            const std::string finding =
                "## Finding " + std::to_string(write) + "\nquoted: " + E + "\nand " + S + "\n" + E;
            text = QevSectionMarkers::injectSection(text, finding);
            EXPECT_EQ(count(text, S), count(user, S) + 1) << write;
            EXPECT_EQ(count(text, E), count(user, E) + 1) << write;
            EXPECT_TRUE(text.starts_with(user + "\n\n" + S + "\n## Finding " + std::to_string(write))) << text;
            EXPECT_NE(text.find("quoted: &lt;!-- QEV-FINDINGS-END -->"), std::string::npos);
        }
        text += planted;
        const auto cleared = QevSectionMarkers::removeSection(text);
        ASSERT_TRUE(cleared);
        EXPECT_EQ(*cleared, planted.empty() ? user : user + "\n\n" + planted.substr(1));
        EXPECT_FALSE(QevSectionMarkers::removeSection(*cleared));
    }
}

// A file of start markers closed by one end, as a cloned repository can
// carry: the block is found in one pass, so megabytes take moments.
TEST(QevSectionMarkers, ManyStartMarkersBeforeOneEndTakeOnePass) {
    std::string starts;
    while (starts.size() < (2u << 20)) starts.append(S).push_back('\n');
    const std::string text = "mine\n" + starts + "old\n" + E + "\ntail\n";
    const std::string kept = "mine\n" + starts.substr(0, starts.size() - S.size() - 1);
    EXPECT_EQ(QevSectionMarkers::injectSection(text, "C"), kept + blockOf("C") + "\ntail\n");
    EXPECT_EQ(QevSectionMarkers::removeSection(text), kept + "\ntail");
    // With no end at all, nothing is a block: one is appended.
    const std::string open = "mine\n" + starts;
    EXPECT_EQ(QevSectionMarkers::injectSection(open, "C"), open + "\n\n" + blockOf("C") + "\n");
    EXPECT_FALSE(QevSectionMarkers::removeSection(open));
}
