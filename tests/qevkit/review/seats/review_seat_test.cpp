/*
 * Checks the four review seats and their severity words: how a member name maps to a seat, what
 * each seat carries for display, how severity words rank, and how a severity filter matches. Each
 * test walks a case table and tags failures with the input.
 */
#include <gtest/gtest.h>

#include "qevkit/review/seats/review_seat.h"
#include "qevkit/review/seats/seat_severity.h"

namespace qevkit {
namespace {

TEST(ReviewSeat, MapsMemberNamesOntoTheFourSeatsOnly) {
    struct Case {
        std::string name;
        std::optional<ReviewSeat> byRawValue;
        std::optional<ReviewSeat> byMemberKey;
    };
    // Raw values match only the exact lower-case word; member keys also trim and ignore case but
    // accept no prefix, suffix or display name.
    const Case cases[] = {
        {"zen", ReviewSeat::zen, ReviewSeat::zen}, {"ZEN", std::nullopt, ReviewSeat::zen},
        {" Zen\n", std::nullopt, ReviewSeat::zen}, {"obsidian", ReviewSeat::obsidian, ReviewSeat::obsidian},
        {"zen2", std::nullopt, std::nullopt},      {"zen-seat", std::nullopt, std::nullopt},
        {"Duz", std::nullopt, std::nullopt},  // the display name is not a member key
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromRawValue<ReviewSeat>(c.name), c.byRawValue) << c.name;
        EXPECT_EQ(reviewSeatFromMemberKey(c.name), c.byMemberKey) << c.name;
    }
}

TEST(ReviewSeat, CarriesItsNamesSymbolsWordsAndColours) {
    std::vector<std::string> walked;
    for (auto seat : kAllReviewSeats)
        walked.push_back(std::string(rawValue(seat)) + "/" + std::string(displayName(seat)) + "/" +
                         std::string(glyph(seat)));
    // kAllReviewSeats fixes the order zizev, echo, zen, obsidian.
    EXPECT_EQ(walked, (std::vector<std::string>{"zizev/Zizev/clock.arrow.circlepath", "echo/Zovo/quote.bubble",
                                                "zen/Duz/curlybraces", "obsidian/Vavuvude/scope"}));
    EXPECT_EQ(role(ReviewSeat::zizev), "Memory: does this undo or contradict something we already decided?");
    EXPECT_EQ(role(ReviewSeat::obsidian), "Outside the frame: the defect nobody was looking for.");
    // A seat colour resolves to a different value for dark and light appearance.
    EXPECT_EQ(color(ReviewSeat::zen).resolve(Appearance::dark).hex(), 0x818CF8u);
    EXPECT_EQ(color(ReviewSeat::zen).resolve(Appearance::light).hex(), 0x4338CAu);
    EXPECT_EQ(color(ReviewSeat::obsidian).resolve(Appearance::dark).hex(), 0xE4E4E7u);
}

TEST(SeatSeverity, RanksBlankLowestAndUnknownWordsAsCritical) {
    // Words are trimmed and case-folded before ranking; blank ranks below info, and any word
    // outside the table ranks with critical at 4.
    const std::pair<const char*, int> ranks[] = {
        {"", -1},      {" \n\t", -1},   {"info", 0},   {"high", 3},       {" med ", 2},
        {"MEDIUM", 2}, {"CRITICAL", 4}, {"severe", 4}, {"unverified", 4},
    };
    for (const auto& [word, rank] : ranks) EXPECT_EQ(SeatSeverity::rank(word), rank) << word;
}

TEST(SeatSeverity, MatchesFiltersWithoutTrimmingTheSeverity) {
    struct Case {
        const char* severity;
        const char* filter;
        bool matches;
    };
    // The severity is compared as given, so a leading blank on it blocks a match; a blank filter
    // matches all, trailing filter blanks are ignored but a leading newline is not, case is
    // ignored, and a filter that starts the severity ("med" for "medium") matches while the
    // reverse does not.
    const Case cases[] = {
        {"anything", "", true},   {"LOW", " \t ", true},    {"medium", "med", true}, {"MEDIUM", "Med ", true},
        {"MED", "MEDIUM", false}, {" HIGH", "HIGH", false}, {"high", "HIGH", true},  {"HIGH", "\nHIGH", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SeatSeverity::matches(c.severity, c.filter), c.matches)
            << "'" << c.severity << "' under '" << c.filter << "'";
}

}  // namespace
}  // namespace qevkit
