/*
 * Tests RivuveRizare, the crew drafter. draft names every seat of a size from a company name and a
 * reroll seed. resize keeps the seats whose roles the new size holds and drafts the rest. assemble
 * merges kept seats with freshly named ones and tallies new, kept, removed and failed seats.
 * Drafts depend on the company name through companyKey, which folds case, whitespace and Unicode
 * forms; fnv1a32 and foldedName are its pieces.
 */
#include "qevkit/crew/drafting/rivuve_rizare.h"

#include <gtest/gtest.h>

#include <set>

namespace qevkit::crew {
namespace {

// Display names in seat order, so a whole draft compares in one check.
std::vector<std::string> draftedNames(const Crew& crew) {
    std::vector<std::string> out;
    for (const CrewSeat& s : crew.seats) out.push_back(s.displayName);
    return out;
}

TEST(RivuveRizareTest, TheOracleCrewOfTen) {
    // A fixed company name, size and reroll 0 give fixed names in catalogue order, all counted as
    // new.
    const auto d = RivuveRizare::draft({"oracle", "x"}, CrewSize::ten, 0, CrewNameBank::standard());
    EXPECT_EQ(draftedNames(d.crew),
              (std::vector<std::string>{"Darius Ortega", "Lena Nakamura", "Emeka Andersen", "Bea Barros", "Felix Novak",
                                        "Noor Faris", "Idris Petrov", "Ruben Marin", "Ines Gallo", "Rania Saito"}));
    EXPECT_EQ(d.counts, (RivuveRizare::Counts{10, 0, 0, 0}));
    // The second part of the company line differs here, yet the drafts are equal, so only the name
    // feeds the draft.
    const auto again = RivuveRizare::draft({"oracle", "y"}, CrewSize::ten, 0, CrewNameBank::standard());
    EXPECT_EQ(again, d);
    const auto reroll = RivuveRizare::draft({"oracle", "x"}, CrewSize::ten, 1, CrewNameBank::standard());
    EXPECT_EQ(reroll.crew.seats[0].displayName, "Hugo Ibarra");
    for (const CrewSeat& s : d.crew.seats) EXPECT_TRUE(s.digestIsValid());
    // Seats keep the catalogue's reporting line: the fifth seat reports to cto.
    EXPECT_EQ(d.crew.seats[4].supervisorSeatId, "cto");
}

// Names that differ only in case, in runs of whitespace, in leading or trailing blanks, or in
// precomposed versus combining accents map to one key.
TEST(RivuveRizareTest, CompanyKeysThatAreTheSameName) {
    const std::string key = RivuveRizare::companyKey("Acme Works");
    for (const char* name : {"acme works", "  ACME   Works ", "Acme\tWorks\n"})
        EXPECT_EQ(RivuveRizare::companyKey(name), key) << name;
    EXPECT_EQ(RivuveRizare::companyKey("Caf\u00e9"), RivuveRizare::companyKey("Cafe\u0301"));
    // FNV-1a over no bytes returns its offset basis unchanged.
    EXPECT_EQ(RivuveRizare::fnv1a32(""), 0x811C9DC5u);
    // foldedName lowercases, folds the full-width letter to its plain form, drops the accent and
    // collapses the double space.
    EXPECT_EQ(RivuveRizare::foldedName("\uff21da  L\u00f3pez"), "ada lopez");
}

// For every size, a draft is all new and repeats no first or last name; each name splits at its
// first space.
TEST(RivuveRizareTest, EverySizeDraftsWithoutRepeats) {
    for (CrewSize size : kAllCrewSizes) {
        const auto d = RivuveRizare::draft({"Acme", "x"}, size, 7, CrewNameBank::standard());
        EXPECT_EQ(d.counts, (RivuveRizare::Counts{seatCount(size), 0, 0, 0}));
        std::set<std::string> firsts, lasts;
        for (const CrewSeat& s : d.crew.seats) {
            const auto space = s.displayName.find(' ');
            EXPECT_TRUE(firsts.insert(s.displayName.substr(0, space)).second);
            EXPECT_TRUE(lasts.insert(s.displayName.substr(space + 1)).second);
        }
    }
}

// Resizing to the same size keeps all twenty. Going down to ten keeps the first ten unchanged and
// removes ten.
TEST(RivuveRizareTest, Resizing) {
    const auto& bank = CrewNameBank::standard();
    const CrewCompanyLine company{"Acme", "x"};
    const Crew twenty = RivuveRizare::draft(company, CrewSize::twenty, 4, bank).crew;
    const auto same = RivuveRizare::resize(twenty, CrewSize::twenty, company, bank);
    EXPECT_EQ(same.crew, twenty);
    EXPECT_EQ(same.counts, (RivuveRizare::Counts{0, 20, 0, 0}));
    const auto down = RivuveRizare::resize(twenty, CrewSize::ten, company, bank);
    EXPECT_EQ(down.counts, (RivuveRizare::Counts{0, 10, 10, 0}));
    EXPECT_TRUE(std::equal(down.crew.seats.begin(), down.crew.seats.end(), twenty.seats.begin()));
    // Back up to twenty: the same seed and the same names taken give the
    // same ten new seats.
    const auto back = RivuveRizare::resize(down.crew, CrewSize::twenty, company, bank);
    EXPECT_EQ(back.counts, (RivuveRizare::Counts{10, 10, 0, 0}));
    EXPECT_EQ(back.crew, twenty);

    Crew ten = RivuveRizare::draft(company, CrewSize::ten, 4, bank).crew;
    ten = ten.renaming(CompanyRole::cto, "Zainab Weber Kalu");
    const auto up = RivuveRizare::resize(ten, CrewSize::twenty, company, bank);
    EXPECT_EQ(up.counts, (RivuveRizare::Counts{10, 10, 0, 0}));
    EXPECT_TRUE(std::equal(ten.seats.begin(), ten.seats.end(), up.crew.seats.begin()));
    // The new seats avoid every name part already taken, including each part of a three-part name.
    for (std::size_t i = 10; i < 20; ++i) {
        const std::string& name = up.crew.seats[i].displayName;
        EXPECT_NE(name.rfind("Zainab ", 0), 0u) << name;
        EXPECT_EQ(name.find("Weber"), std::string::npos) << name;
        EXPECT_EQ(name.find("Kalu"), std::string::npos) << name;
    }

    // Of a cto seat, a renamed second cto seat and a bizDev seat, assemble for ten keeps only the
    // first; the duplicate role and the bizDev seat are removed.
    std::vector<CrewSeat> keep = {ten.seats[0], ten.seats[0].renamed("Other Name"),
                                  CrewSeat::make(CompanyRole::bizDev, "B C", CrewDepartment::sales,
                                                 CrewSupervisor::seat(CompanyRole::salesHead))};
    const auto kept = RivuveRizare::assemble(CrewSize::ten, 4, "Acme", keep, bank);
    EXPECT_EQ(kept.counts.kept, 1);
    EXPECT_EQ(kept.counts.removed, 2);
    EXPECT_EQ(kept.crew.seats[0], ten.seats[0]);
}

// With no first names, none of the ten roles twenty adds can be named. The ten kept seats stay,
// and failedRoles lists the ten missing roles from cmo to compliance.
TEST(RivuveRizareTest, AnEmptyBankNamesNoSeat) {
    const Crew ten = RivuveRizare::draft({"Acme", "x"}, CrewSize::ten, 0, CrewNameBank::standard()).crew;
    const CrewNameBank empty{{}, {"Lee"}};
    const auto d = RivuveRizare::assemble(CrewSize::twenty, 0, "Acme", ten.seats, empty);
    EXPECT_EQ(d.crew.seats, ten.seats);
    EXPECT_EQ(d.counts.failed, 10);
    ASSERT_EQ(d.failedRoles.size(), 10u);
    EXPECT_EQ(d.failedRoles.front(), CompanyRole::cmo);
    EXPECT_EQ(d.failedRoles.back(), CompanyRole::compliance);
}

}  // namespace
}  // namespace qevkit::crew
