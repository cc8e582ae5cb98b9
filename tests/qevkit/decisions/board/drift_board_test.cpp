/*
 * Checks DriftBoard::rows and DriftBoard::grouped. rows turns decision records and their drift
 * evaluations into board rows at a given time, and grouped gathers those rows by group. The tests
 * cover how status and verdict choose a group, how drifting rows count days and sort, and the age
 * and accessibility texts a row shows. They also cover grouping an empty board and a board with a
 * single group.
 */
#include <gtest/gtest.h>

#include "qevkit/decisions/board/drift_board.h"
#include "support/decisions/decision_test_repo.h"

namespace {

using qevkit::DecisionStatus;
using qevkit::DriftEvaluation;
using qevkit::DriftGroup;
using qevkit::DriftVerdict;
using qevkit::DriftBoard::grouped;
using qevkit::DriftBoard::rows;

// An evaluation carrying only a verdict and a filler summary.
DriftEvaluation boardVerdict(DriftVerdict verdict) {
    DriftEvaluation evaluation;
    evaluation.verdict = verdict;
    evaluation.summary = "s";
    return evaluation;
}

TEST(DriftBoardTest, RowsAreGroupedByStatusAndVerdict) {
    const auto now = decisiontest::at(1'800'000'000);
    const auto day = std::chrono::hours(24);
    auto dismissed = decisiontest::decision("a", "/r");
    dismissed.status = DecisionStatus::dismissed(now);
    auto superseded = decisiontest::decision("b", "/r");
    superseded.status = DecisionStatus::superseded("old", now);
    auto deferredPast = decisiontest::decision("c", "/r");
    deferredPast.status = DecisionStatus::deferred("wait", now - day);
    auto deferredFuture = decisiontest::decision("d", "/r");
    deferredFuture.status = DecisionStatus::deferred("wait", now + day);
    auto unevaluated = decisiontest::decision("e", "/r");
    auto timedOut = decisiontest::decision("f", "/r");
    qevkit::DriftEvaluations evaluations = {{"b", boardVerdict(DriftVerdict::drifted)},
                                            {"c", boardVerdict(DriftVerdict::holding)},
                                            {"d", boardVerdict(DriftVerdict::holding)},
                                            {"f", boardVerdict(DriftVerdict::timedOut)}};
    // Dismissed decisions get no row. Superseded is closed even with a drifted verdict. A deferral
    // whose date has passed shows its verdict, while one still ahead is closed. A missing or
    // timed-out evaluation is unverified.
    const auto board =
        rows({dismissed, superseded, deferredPast, deferredFuture, unevaluated, timedOut}, evaluations, now);
    std::map<std::string, DriftGroup> groups;
    for (const auto& row : board) groups[row.id()] = row.group();
    EXPECT_FALSE(groups.contains("a"));
    EXPECT_EQ(groups["b"], DriftGroup::closed);
    EXPECT_EQ(groups["c"], DriftGroup::holding);
    EXPECT_EQ(groups["d"], DriftGroup::closed);
    EXPECT_EQ(groups["e"], DriftGroup::unverified);
    EXPECT_EQ(groups["f"], DriftGroup::unverified);
    const auto e = std::find_if(board.begin(), board.end(), [](const auto& r) { return r.id() == "e"; });
    // A row with no evaluation gets a filler summary in its place.
    EXPECT_EQ(e->evaluation.summary, "Not evaluated yet.");
}

TEST(DriftBoardTest, DriftingRowsCountDaysAndOrderLongestFirst) {
    const auto now = decisiontest::at(1'800'000'000);
    auto drifted = [&](const std::string& id, std::optional<std::chrono::hours> ago, long long decided) {
        auto record = decisiontest::decision(id, "/work/app/");
        record.decidedAt = decisiontest::at(decided);
        // A nullopt age leaves firstDriftedAt unset.
        if (ago) record.firstDriftedAt = now - *ago;
        return record;
    };
    qevkit::DriftEvaluations evaluations;
    for (const char* id : {"p", "q", "r", "s", "t", "u"}) evaluations[id] = boardVerdict(DriftVerdict::drifted);
    const auto board = rows({drifted("p", std::chrono::hours(48), 5), drifted("q", std::chrono::hours(120), 5),
                             drifted("r", std::nullopt, 1), drifted("s", std::chrono::hours(47), 3),
                             drifted("t", std::chrono::hours(-5), 9), drifted("u", std::chrono::hours(47), 3)},
                            evaluations, now);
    std::vector<std::string> order;
    for (const auto& row : board) order.push_back(row.id());
    // Longest drift comes first: q at 120 hours is 5 days and p at 48 hours is 2. s and u at 47
    // hours both count 1 day, so partial days round down, and s stays ahead of u. t started 5
    // hours ahead of now and reads drifted today. r has no start, so it sorts last with no age
    // text.
    EXPECT_EQ(order, (std::vector<std::string>{"q", "p", "s", "u", "t", "r"}));
    EXPECT_EQ(board[0].driftingForDays, 5);
    EXPECT_EQ(*board[0].ageText(), "drifting for 5 days");
    EXPECT_EQ(*board[2].ageText(), "drifting for 1 day");
    EXPECT_EQ(*board[4].ageText(), "drifted today");
    EXPECT_FALSE(board[5].ageText());
    // The label joins the verdict, the decision id, the path's last folder (trailing slash
    // dropped) and the age text.
    EXPECT_EQ(board[2].accessibilityLabel(), "drifted, decision s, app, drifting for 1 day.");
}

TEST(DriftBoardTest, GroupingKeepsBoardOrderAndSkipsEmptyGroups) {
    EXPECT_TRUE(grouped({}).empty());
    const auto now = decisiontest::at(1'800'000'000);
    const auto board =
        rows({decisiontest::decision("a", "/r"), decisiontest::decision("b", "/r")},
             {{"a", boardVerdict(DriftVerdict::holding)}, {"b", boardVerdict(DriftVerdict::holding)}}, now);
    // Two holding rows give exactly one group; groups with no rows are not returned.
    const auto groups = grouped(board);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].first, DriftGroup::holding);
    EXPECT_EQ(groups[0].second.size(), 2u);
    // With no drift age, the label ends right after the folder name.
    EXPECT_EQ(board[0].accessibilityLabel(), "holding, decision a, r.");
}

}  // namespace
