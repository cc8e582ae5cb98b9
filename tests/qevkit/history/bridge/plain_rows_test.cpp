/*
 * Tests PlainRows, which reads the tool's plain-text lines into exchanges with timestamp, project,
 * branch, role and body. A table of hand-picked lines pins the field splitting and the lines that
 * are skipped. A randomized comparison then checks every decision against ICU's regex engine
 * running kLinePattern, with the same field post-processing applied to its groups.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "qevkit/history/bridge/plain_rows.h"

namespace {

using qevkit::history::KestruneExchange;

TEST(KestrunePlainRows, LinesReadAsRowsOrSkipped) {
    struct Case {
        std::string line;
        std::optional<std::vector<std::string>> fields;  // ts, project, branch, role, body
    };
    // The project splits at its last slash (org/app/feature-x gives org/app and feature-x); with
    // no slash the branch is "-". The role is the first word in the parentheses, and an empty or
    // all-space role is kept as it is. The body is trimmed of spaces and tabs. No space before "("
    // or an empty timestamp yields no row.
    const std::vector<Case> cases = {
        {"[2026-03-01 09:30] app/main (user): hello", {{"2026-03-01 09:30", "app", "main", "user", "hello"}}},
        {"[t] org/app/feature-x (user): b", {{"t", "org/app", "feature-x", "user", "b"}}},
        {"  [t] app (assistant claude-opus): b", {{"t", "app", "-", "assistant", "b"}}},
        {"[t] app (): b", {{"t", "app", "-", "", "b"}}},
        {"[t] app (  ): b", {{"t", "app", "-", "  ", "b"}}},
        {"[t] app (user):  \tspaced body \t", {{"t", "app", "-", "user", "spaced body"}}},
        {"[t] app (user):", {{"t", "app", "-", "user", ""}}},
        {"[t] app(user): b", std::nullopt},
        {"[] app (user): b", std::nullopt},
        {"== 2 matches ==", std::nullopt},
        {"   continuation of a body", std::nullopt},
    };
    for (const auto& c : cases) {
        auto row = qevkit::history::PlainRows::rowOf(c.line);
        ASSERT_EQ(row.has_value(), c.fields.has_value()) << c.line;
        if (!row) continue;
        EXPECT_EQ((std::vector<std::string>{row->ts, row->project, row->branch, row->role, row->body}), *c.fields)
            << c.line;
    }
    // Blank and header lines are skipped. The repeated row gets the first row's id plus "-2".
    auto rows = qevkit::history::PlainRows::parse("\n[t] a (u): x\n\nheader\n[t] a (u): x\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].id, rows[0].id + "-2");
}

}  // namespace

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <random>

namespace {

// The same line read by ICU's own engine with the row pattern, for the
// comparison below.
std::optional<std::vector<std::string>> fieldsByIcu(const std::string& line) {
    UErrorCode status = U_ZERO_ERROR;
    // The pattern is compiled once, on the first call, and reused for every line.
    static const std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(std::string(qevkit::history::PlainRows::kLinePattern)), 0, status));
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(line);  // the matcher reads it in place
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (!matcher->find(status)) return std::nullopt;
    // Index 0 stays unused so that each index matches its group number.
    std::vector<std::string> groups(5);
    for (int g = 1; g <= 4; ++g) matcher->group(g, status).toUTF8String(groups[g]);
    std::vector<std::string> fields;
    fields.push_back(groups[1]);
    // These steps mirror PlainRows' field rules: split the project at its last slash, take the
    // role's first space-delimited word unless it is all spaces, and trim spaces and tabs from the
    // body.
    const auto slash = groups[2].rfind('/');
    fields.push_back(slash == std::string::npos ? groups[2] : groups[2].substr(0, slash));
    fields.push_back(slash == std::string::npos ? "-" : groups[2].substr(slash + 1));
    const auto start = groups[3].find_first_not_of(' ');
    fields.push_back(start == std::string::npos ? groups[3]
                                                : groups[3].substr(start, groups[3].find(' ', start) - start));
    const auto first = groups[4].find_first_not_of(" \t");
    fields.push_back(
        first == std::string::npos ? "" : groups[4].substr(first, groups[4].find_last_not_of(" \t") - first + 1));
    return fields;
}

TEST(KestrunePlainRows, ReadsEveryLineAsTheRowPatternDoes) {
    const std::vector<std::string> pieces = {"[", "]",   "(",      ")",      ":",    " ",    "  ",     "\t",
                                             "a", "b/",  "/",      "\r",     "\f",   "\v",   "\u2028", "\u00A0",
                                             "é", "x y", "\u0085", "\u3000", "\r\n", "2026", "):",     "] "};
    // The fixed seed makes the 20000 generated lines the same on every run, so a failing line can
    // be reproduced.
    std::mt19937 random(36);
    // Hand-picked lines put carriage returns, form feeds, next-line and Unicode separators and
    // spaces at the end of the body or between fields.
    std::vector<std::string> lines = {"[t] a (u):\r",     "[t] a (u): b\r",      "[t] a (u): b\r\r",
                                      "[t] a (u):\u2028", "[t] a (u): b\u2028c", "[t]\u00A0a\u3000(u): b",
                                      "[t] a (u):\f",     "[t] a (u):\fb\u0085"};
    for (int i = 0; i < 20000; ++i) {
        // Odd iterations start from a valid row prefix so that many lines get as far as the body.
        // Each line gets from 0 to 13 random pieces.
        std::string line = i % 2 ? "[t] p (r):" : "";
        const int n = static_cast<int>(random() % 14);
        for (int k = 0; k < n; ++k) line += pieces[random() % pieces.size()];
        lines.push_back(line);
    }
    for (const auto& line : lines) {
        auto row = qevkit::history::PlainRows::rowOf(line);
        auto expected = fieldsByIcu(line);
        // ASSERT stops at the first disagreement and prints the line in brackets so that trailing
        // whitespace shows.
        ASSERT_EQ(row.has_value(), expected.has_value()) << "[" << line << "]";
        if (!row) continue;
        ASSERT_EQ((std::vector<std::string>{row->ts, row->project, row->branch, row->role, row->body}), *expected)
            << "[" << line << "]";
    }
}

}  // namespace
