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
