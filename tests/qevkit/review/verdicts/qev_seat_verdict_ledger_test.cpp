/*
 * Checks how QevSeatVerdictLedger reduces a trail of seat verdicts to one current verdict per
 * identity, and how it orders verdicts. An identity is the seat, review id and finding key,
 * compared ignoring letter case and canonical Unicode form. Within one identity the later
 * recordedAt wins. At one instant the kind decides, then a present note beats none, then the
 * greater note. Both deterministicOrder and current sort by seat, review, key and then precedence,
 * so their output does not depend on input order.
 */
#include <gtest/gtest.h>

#include "qevkit/review/verdicts/qev_seat_verdict_ledger.h"

namespace qevkit {
namespace {

using Kind = QevSeatVerdictKind;
// A fixed base instant keeps every case independent of the clock; t1 is five seconds after it.
const TimePoint ledgerStart{std::chrono::seconds{1'780'000'000}};
const TimePoint t1 = ledgerStart + std::chrono::seconds{5};

// Builds a verdict whose identity defaults to zen/r1/k1, so a case spells out only the fields it
// varies; the constructor takes review before seat.
QevSeatVerdict v(Kind kind, TimePoint at, std::optional<std::string> note = std::nullopt, std::string seat = "zen",
                 std::string review = "r1", std::string key = "k1") {
    return QevSeatVerdict{std::move(review), std::move(seat), std::move(key), kind, at, std::move(note)};
}

TEST(QevSeatVerdictLedger, TheVerdictOfHighestPrecedenceIsCurrent) {
    struct Case {
        const char* name;
        QevSeatVerdict first;
        QevSeatVerdict second;
        int winner;  // 0 first, 1 second
    };
    const Case cases[] = {
        {"later wins, listed first", v(Kind::confirmed, t1), v(Kind::refuted, ledgerStart), 0},
        {"later wins, listed second", v(Kind::refuted, ledgerStart), v(Kind::confirmed, t1), 1},
        {"refuted beats confirmed at one instant", v(Kind::confirmed, ledgerStart), v(Kind::refuted, ledgerStart), 1},
        {"confirmed beats artifact by word", v(Kind::artifact, ledgerStart), v(Kind::confirmed, ledgerStart), 1},
        {"retracted beats confirmed by word", v(Kind::confirmed, ledgerStart), v(Kind::retracted, ledgerStart), 1},
        {"a note beats none", v(Kind::refuted, ledgerStart, "why"), v(Kind::refuted, ledgerStart), 0},
        {"note b beats note a", v(Kind::refuted, ledgerStart, "b"), v(Kind::refuted, ledgerStart, "a"), 0},
        {"no note ties an empty note: first stays", v(Kind::refuted, ledgerStart), v(Kind::refuted, ledgerStart, ""),
         0},
        {"empty note ties no note: first stays", v(Kind::refuted, ledgerStart, ""), v(Kind::refuted, ledgerStart), 0},
        {"seats differ only in case: one identity", v(Kind::confirmed, ledgerStart, {}, "Zen"), v(Kind::refuted, t1),
         1},
        // A composed and a decomposed "café" are one text: one identity.
        {"review ids canonically equivalent", v(Kind::confirmed, ledgerStart, {}, "zen", "caf\u00e9"),
         v(Kind::refuted, t1, {}, "zen", "cafe\u0301"), 1},
        {"finding keys canonically equivalent", v(Kind::refuted, t1, {}, "zen", "r1", "k-\u00e9"),
         v(Kind::confirmed, ledgerStart, {}, "zen", "r1", "k-e\u0301"), 0},
        {"seats canonically equivalent", v(Kind::confirmed, ledgerStart, {}, "z\u00e9n"),
         v(Kind::refuted, t1, {}, "Ze\u0301n"), 1},
    };
    for (const auto& c : cases) {
        // Both verdicts of each case share one identity, so current must return exactly one of
        // them: the one the case names.
        const std::vector<QevSeatVerdict> trail{c.first, c.second};
        const auto current = QevSeatVerdictLedger::current(trail);
        ASSERT_EQ(current.size(), 1u) << c.name;
        EXPECT_EQ(current[0], c.winner == 0 ? c.first : c.second) << c.name;
    }
    // An empty trail gives no current verdicts rather than an error.
    EXPECT_TRUE(QevSeatVerdictLedger::current({}).empty());
}

TEST(QevSeatVerdictLedger, OrdersBySeatReviewKeyThenPrecedence) {
    const std::vector<QevSeatVerdict> verdicts{
        v(Kind::confirmed, ledgerStart, {}, "zen"),
        v(Kind::confirmed, ledgerStart, {}, "obsidian"),
        v(Kind::refuted, t1, {}, "echo", "r2"),
        v(Kind::confirmed, ledgerStart, {}, "zizev"),
        v(Kind::confirmed, ledgerStart, {}, "echo", "r1"),
        v(Kind::refuted, ledgerStart, {}, "echo", "r2"),
        v(Kind::confirmed, ledgerStart, {}, "echo", "r1", "k0"),
    };
    const auto ordered = QevSeatVerdictLedger::deterministicOrder(verdicts);
    std::vector<std::string> seen;
    // The trailing 1 marks a verdict recorded at t1, which tells apart the two echo/r2/k1 entries
    // that would otherwise print alike.
    for (const auto& o : ordered)
        seen.push_back(o.seat + "/" + o.reviewID + "/" + o.findingKey + "/" + std::to_string(o.recordedAt == t1));
    // Seats sort first (echo, obsidian, zen, zizev), then review, then key; within echo/r2/k1 the
    // ledgerStart refutation comes before the t1 one, so precedence ascends.
    EXPECT_EQ(seen, (std::vector<std::string>{"echo/r1/k0/0", "echo/r1/k1/0", "echo/r2/k1/0", "echo/r2/k1/1",
                                              "obsidian/r1/k1/0", "zen/r1/k1/0", "zizev/r1/k1/0"}));

    // Different reviews, seats or findings are never merged; the result is in
    // the same order whatever the input order.
    auto reversed = verdicts;
    std::reverse(reversed.begin(), reversed.end());
    const auto current = QevSeatVerdictLedger::current(verdicts);
    // Seven verdicts but only six identities: echo/r2/k1 occurs twice and collapses to one.
    EXPECT_EQ(current.size(), 6u);
    EXPECT_EQ(current, QevSeatVerdictLedger::current(reversed));
    EXPECT_EQ(current[2].recordedAt, t1);  // echo/r2/k1: the later refutation
}

}  // namespace
}  // namespace qevkit
