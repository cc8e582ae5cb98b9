/*
 * Checks that honestState reads a parsed review record as never opened, partially reviewed,
 * complete and clean, or complete with findings, and never calls it clean without proof in the
 * record. Records come from fixture files parsed the way the scan parses them, and the expected
 * states are built with HonestState's own factories. A gtest printer spells out a state when a
 * comparison fails. The word, ink, alarm rank and glyph of each kind are checked as well.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/review/seats/seat_run.h"
#include "support/test_env.h"

namespace qevkit {

// Readable failures: the state in words.
void PrintTo(const HonestState& state, std::ostream* out) {
    *out << "kind " << static_cast<int>(state.kind());
    // Enum values print as numbers, and the reason appears only when the state carries one.
    if (auto reason = state.neverOpenedReason()) *out << " reason " << static_cast<int>(*reason);
    // partial() gives a pointer that is null unless the state holds partial details, so only those
    // states print the seat lists and any cut.
    if (const auto* p = state.partial()) {
        *out << " panelIncomplete " << p->panelIncomplete << " notReturned [";
        for (const auto& s : p->seatsThatDidNotReturn) *out << s << ",";
        *out << "] unreasoned [";
        for (const auto& s : p->unreasonedSeats) *out << s << ",";
        *out << "]";
        if (p->targetCut)
            *out << " cut files '" << p->targetCut->files.value_or("(none)") << "' diff " << p->targetCut->diff;
    }
}

namespace {

using Partial = HonestState::Partial;
using TargetCut = HonestState::TargetCut;

// A fixture record read the way the scan reads it.
QevReview fixture(const std::string& name) {
    const std::string path = testsupport::fixturePath("seats/" + name);
    ManualClock clock;
    // A manual clock keeps any time the parser reads fixed, and the path mimics a record under a
    // repository's findings folder.
    auto review = QevService::parseReview(testsupport::readFile(path), "/repo/.qev/findings/" + name, {}, clock);
    EXPECT_TRUE(review) << name;
    // A record that fails to parse fails the check above and yields an empty review, so the loop
    // carries on.
    return review.value_or(QevReview{});
}

TEST(HonestState, NeverCallsAReviewCleanThatTheRecordDoesNotProve) {
    struct Case {
        const char* fixture;
        HonestState expected;
    };
    // Each fixture pairs with its expected state, e.g. panel_incomplete gives a partial state with
    // the panel marked incomplete and Duz as the seat that did not return.
    const Case cases[] = {
        {"seed_complete.json", HonestState::neverOpened(HonestState::NeverOpened::seed)},
        {"no_seat_read.json", HonestState::neverOpened(HonestState::NeverOpened::noSeatRead)},
        {"panel_incomplete.json", HonestState::partiallyReviewed(Partial{true, {"Duz"}, {}, std::nullopt})},
        {"diff_cut.json", HonestState::partiallyReviewed(Partial{false, {}, {}, TargetCut{std::nullopt, true}})},
        {"files_cut.json",
         HonestState::partiallyReviewed(Partial{false, {}, {}, TargetCut{std::string("12 of 40 files"), false}})},
        {"all_silent.json",
         HonestState::partiallyReviewed(Partial{false, {}, {"Duz", "Zovo", "Zizev", "Vavuvude"}, std::nullopt})},
        // A failed seat on a complete panel does not by itself make it partial.
        {"complete_clean.json", HonestState::completeClean()},
        {"findings_of_a_failed_seat.json", HonestState::completeWithFindings()},
        // The all-silent rule needs a seat that ran; an unknown member is none.
        {"unknown_member_ran.json", HonestState::completeClean()},
    };
    for (const auto& c : cases) {
        const QevReview review = fixture(c.fixture);
        const HonestState state = honestState(review);
        EXPECT_EQ(state, c.expected) << c.fixture;
        EXPECT_EQ(state, HonestState::of(review)) << c.fixture << ": the same record gives the same state";
    }
}

TEST(HonestState, OneSeatWithWordsMakesASilentPanelComplete) {
    QevReview review = fixture("all_silent.json");
    // One seat with a summary is enough to make the silent panel complete and clean, even though
    // the other seats stay silent.
    review.members[0].summary = "checked the ask against the diff";
    EXPECT_EQ(honestState(review), HonestState::completeClean());
    review.members[0].summary = "";
    // With the summary gone, a single finding also counts as words, and the state becomes complete
    // with findings.
    review.members[0].findings.push_back(QevFindingItem{"LOW", "nit", "", {}, {}});
    EXPECT_EQ(honestState(review), HonestState::completeWithFindings());
}

TEST(HonestState, GivesEachKindItsWordInkRankAndGlyph) {
    using Kind = HonestState::Kind;
    using Glyph = HonestState::Glyph;
    EXPECT_EQ(word(Kind::neverOpened), "Never opened");
    EXPECT_EQ(word(Kind::completeWithFindings), "Complete with findings");
    EXPECT_EQ(ink(Kind::partiallyReviewed), StateColor::unverified);
    EXPECT_EQ(ink(Kind::completeClean), StateColor::observed);
    EXPECT_EQ(ink(Kind::completeWithFindings), StateColor::blocked);
    std::vector<int> ranks;
    for (auto kind : kAllHonestStateKinds) ranks.push_back(alarmRank(kind));
    // Each of the four kinds gets a distinct rank from 0 to 3, in the order kAllHonestStateKinds
    // lists them.
    EXPECT_EQ(ranks, (std::vector<int>{3, 2, 0, 1}));

    EXPECT_EQ(HonestState::neverOpened(HonestState::NeverOpened::noRecord).glyph(),
              (Glyph{Glyph::Kind::symbol, "circle.dashed"}));
    EXPECT_EQ(honestState(fixture("seed_complete.json")).glyph(), (Glyph{Glyph::Kind::symbol, "circle.slash"}));
    EXPECT_EQ(honestState(fixture("diff_cut.json")).glyph().kind, Glyph::Kind::brokenRing);
    EXPECT_EQ(HonestState::completeWithFindings().glyph(), (Glyph{Glyph::Kind::symbol, "circle.fill"}));
}

}  // namespace
}  // namespace qevkit
