// Owner lines of findings and their memo, over crews made by hand.
#include <gtest/gtest.h>

#include "ivukit/crewboard/crew_board_test_support.h"
#include "ivukit/crewboard/ownerlines/crew_owner_line.h"

namespace ivukit {
namespace {

using crewboardtest::finding;
using crewboardtest::seatOf;
using qevkit::crew::CompanyRole;
using qevkit::crew::CrewStore;

// Wraps hand-made seats in a crew and turns it into a reading through the test support, leaving
// the other crew fields at their defaults.
CrewStore::Reading ownerLinesCrew(std::vector<qevkit::crew::CrewSeat> seats) {
    qevkit::crew::Crew crew;
    crew.seats = std::move(seats);
    return crewboardtest::readingOf(std::move(crew));
}

TEST(CrewOwnerLine, WordsWhoOwnsAFindingAndHowItGotThere) {
    using R = CompanyRole;
    const auto full =
        ownerLinesCrew({seatOf(R::cto, "Ada Byron"), seatOf(R::ciso, "Sam Okafor"), seatOf(R::devops, "Lee Park")});
    const auto noCiso = ownerLinesCrew({seatOf(R::cto, "Ada Byron")});
    const auto noCto = ownerLinesCrew({seatOf(R::devops, "Lee Park")});
    const auto blank = ownerLinesCrew({seatOf(R::cto, " ")});
    struct Case {
        const char* name;
        CrewStore::Reading reading;
        qevkit::QevFindingItem item;
        CrewOwnerLineFace line;
    };
    // A domain match ignores surrounding spaces and case, and a path match ignores case. An
    // unmatched finding falls to the engineering head, a missing seat is held up the line, down to
    // the chief of staff when engineering is missing too, and a seat with a blank name refuses
    // with seat.invalid.
    const Case cases[] = {
        {"by domain",
         full,
         finding("t", "x.c", "high", " Security "),
         {"Owner · Sam Okafor, Head of Security", "routed by its domain, security", false}},
        {"by path",
         full,
         finding("t", "src/Auth/x.ts"),
         {"Owner · Sam Okafor, Head of Security", "routed by **/auth/**", false}},
        {"unrouted",
         full,
         finding("t", "main.c"),
         {"Owner · Ada Byron, Head of Engineering", "unrouted: no domain or path matched", false}},
        {"delegated up the line",
         noCiso,
         finding("t", "src/auth/x.ts"),
         {"Owner · Ada Byron, Head of Engineering",
          "routed by **/auth/** · held for the Head of Security seat, which is not on duty", false}},
        {"chief of staff",
         noCto,
         finding("t", "main.c"),
         {"Owner · Ivu, your chief of staff",
          "unrouted: no domain or path matched · held for the Head of Engineering seat, which is not on duty", false}},
        {"refused",
         blank,
         finding("t", "main.c"),
         {"No owner: the assignment was refused (seat.invalid).", std::nullopt, true}},
    };
    // One finding in gives exactly one face out per case.
    for (const Case& c : cases) {
        const auto lines = CrewOwnerLine::faces({c.item}, c.reading, testsupport::kNow);
        ASSERT_EQ(lines.size(), 1u) << c.name;
        ASSERT_TRUE(lines[0]) << c.name;
        EXPECT_EQ(*lines[0], c.line) << c.name;
    }
}

TEST(CrewOwnerLine, NoCrewNoSeatsOrNoFindingsGiveNoLines) {
    CrewStore::Reading unreadable;
    unreadable.kind = CrewStore::Reading::Kind::unreadable;
    const std::vector<qevkit::QevFindingItem> two = {finding("a", "x"), finding("b", "y")};
    CrewOwnerLineMemo memo;
    // A default reading, an unreadable one and a seatless crew each give one empty slot per
    // finding, and the memo stores none of them. An empty finding list gives no slots, even when a
    // seat exists.
    for (const CrewStore::Reading& reading : {CrewStore::Reading{}, unreadable, ownerLinesCrew({})}) {
        EXPECT_EQ(CrewOwnerLine::faces(two, reading, testsupport::kNow), CrewOwnerLineFaces(2));
        EXPECT_EQ(memo.faces(two, reading, testsupport::kNow), CrewOwnerLineFaces(2));
        EXPECT_TRUE(memo.faces({}, reading, testsupport::kNow).empty());
    }
    EXPECT_EQ(memo.size(), 0u);
    EXPECT_TRUE(CrewOwnerLine::faces({}, ownerLinesCrew({seatOf(CompanyRole::cto, "A B")}), testsupport::kNow).empty());
}

TEST(CrewOwnerLineMemo, KeepsSixtyFourListsAndDropsTheLeastRecentlyUsed) {
    auto l10n = crewboardtest::englishL10n();
    CrewOwnerLineMemo memo(*l10n);
    const auto reading = ownerLinesCrew({seatOf(CompanyRole::cto, "Ada Byron")});
    const auto list = [](int i) { return std::vector{finding("f" + std::to_string(i), "main.c")}; };
    // Sixty-four distinct lists fill the memo; each one is a miss and is computed once.
    for (int i = 0; i < 64; ++i) memo.faces(list(i), reading, testsupport::kNow);
    EXPECT_EQ(memo.size(), 64u);
    EXPECT_EQ(memo.computed(), 64u);

    // A hit asks no desk, whatever the time, and makes list 0 the most recent.
    const auto again = memo.faces(list(0), reading, testsupport::kNow + std::chrono::hours(3));
    EXPECT_EQ(memo.computed(), 64u);
    EXPECT_EQ(again, CrewOwnerLine::faces(list(0), reading, testsupport::kNow, *l10n));

    // List 0 was just used, so list 1 is now the least recently used. The 65th list evicts it:
    // list 0 stays a hit (65), while list 1 must be computed again (66).
    memo.faces(list(64), reading, testsupport::kNow);  // the 65th evicts list 1
    EXPECT_EQ(memo.size(), 64u);
    memo.faces(list(0), reading, testsupport::kNow);
    EXPECT_EQ(memo.computed(), 65u);
    memo.faces(list(1), reading, testsupport::kNow);
    EXPECT_EQ(memo.computed(), 66u);

    // Another language, another entry.
    l10n->setLocale(qevkit::AppLocale::fr);
    memo.faces(list(0), reading, testsupport::kNow);
    EXPECT_EQ(memo.computed(), 67u);
}

}  // namespace
}  // namespace ivukit
