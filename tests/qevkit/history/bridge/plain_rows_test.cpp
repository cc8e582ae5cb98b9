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
    auto rows = qevkit::history::PlainRows::parse("\n[t] a (u): x\n\nheader\n[t] a (u): x\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].id, rows[0].id + "-2");
}

}  // namespace
