/*
 * Tests CrewDesk, which decides who owns a finding. It routes the finding to a role, then walks
 * that role's reporting line up to the first role seated in the crew, falling back to the chief of
 * staff. For a seat owner it builds an assignment whose id is 'finding:' plus 32 characters. A
 * seat the contract refuses, or a moment before the epoch, turns the answer into a refusal with
 * codes. owners answers many findings in order, and the desk's seat records are built once and
 * shared with copies of the desk.
 */
#include <gtest/gtest.h>

#include "qevkit/crew/desk/crew_desk.h"
#include "qevkit/crew/model/crew_catalogue.h"

namespace qevkit::crew {
namespace {

// One fixed moment after the epoch, used by every ownership call so assignment start times can be
// compared.
const std::chrono::system_clock::time_point kDeskTestMoment{std::chrono::milliseconds(1'700'000'000'000)};

// The name is a parameter so that blank or duplicate names can be tested.
CrewSeat deskTestSeat(CompanyRole role, std::string name = "Ada") {
    const CrewCatalogueRow row = *CrewCatalogue::row(role);
    return CrewSeat::make(role, std::move(name), row.department, row.reportsTo);
}

Crew deskTestCrew(std::vector<CrewSeat> seats) {
    Crew crew;
    crew.seats = std::move(seats);
    return crew;
}

// Finding with key 'key-1', no domain and the given file, so only the path decides the route.
CrewFindingRef deskTestFile(const char* file) { return {"key-1", std::nullopt, file}; }

// One ownership case: the crew's seats, the finding, the role routing should pick, and the seat id
// expected to own it.
struct DeskCase {
    const char* name;
    std::vector<CrewSeat> seats;
    CrewFindingRef finding;
    CompanyRole routedRole;
    const char* ownerSeat;  // nullptr: the chief of staff
};

// sre and the incident commander climb to devops, while cfo and unrouted files land on cto. With
// no seated role up the line, no seats at all, or only a seat whose id names no role, the chief of
// staff owns the finding with no assignment.
TEST(CrewDesk, FindsTheSeatUpTheReportingLine) {
    using R = CompanyRole;
    const std::vector<CrewSeat> ctoAndDevops = {deskTestSeat(R::cto), deskTestSeat(R::devops)};
    // 'domain first' pairs the Infra domain with a docs path to show the domain decides the route;
    // with two seats of one role, the later seat owns.
    const DeskCase cases[] = {
        {"no seats", {}, deskTestFile("src/auth/x.ts"), R::ciso, nullptr},
        {"own seat", ctoAndDevops, deskTestFile("Makefile"), R::devops, "devops"},
        {"sre climbs to devops", ctoAndDevops, deskTestFile("a/monitoring/x"), R::sre, "devops"},
        {"incident climbs two", ctoAndDevops, deskTestFile("runbooks/x"), R::incidentCommander, "devops"},
        {"cfo falls to cto", ctoAndDevops, deskTestFile("pricing.ts"), R::cfo, "cto"},
        {"unrouted to cto", ctoAndDevops, deskTestFile("main.c"), R::cto, "cto"},
        {"no cto: chief of staff", {deskTestSeat(R::devops)}, deskTestFile("pricing.ts"), R::cfo, nullptr},
        {"domain first", ctoAndDevops, {"k", "Infra", "docs/x.md"}, R::devops, "devops"},
        {"a seat of no role owns nothing",
         {CrewSeat::make("zz", "Zed", "crew.role.zz.title", "engineering", "ivu", {})},
         deskTestFile("Makefile"),
         R::devops,
         nullptr},
        {"the later seat of a role answers",
         {deskTestSeat(R::devops, "First"), deskTestSeat(R::devops, "Second")},
         deskTestFile("Makefile"),
         R::devops,
         "devops"},
    };
    for (const DeskCase& c : cases) {
        const CrewDesk desk(deskTestCrew(c.seats));
        const CrewOwnership answer = desk.owner(c.finding, kDeskTestMoment);
        const CrewOwnership::Owned* owned = answer.owned();
        // Every case here is owned rather than refused, so a null answer stops the case before the
        // dereference.
        ASSERT_NE(owned, nullptr) << c.name;
        EXPECT_EQ(owned->route.routedRole, c.routedRole) << c.name;
        // The chief of staff has no seat in the crew, so no assignment is made.
        if (!c.ownerSeat) {
            EXPECT_TRUE(owned->owner.isChiefOfStaff()) << c.name;
            EXPECT_FALSE(owned->assignment) << c.name;
            continue;
        }
        ASSERT_TRUE(owned->owner.seat) << c.name;
        EXPECT_EQ(owned->owner.seat->seatId, c.ownerSeat) << c.name;
        ASSERT_TRUE(owned->assignment) << c.name;
        EXPECT_EQ(owned->assignment->seatId, c.ownerSeat) << c.name;
        // Whatever the seat, the id is the 'finding:' prefix followed by 32 characters.
        EXPECT_EQ(owned->assignment->assignmentId.size(), std::string("finding:").size() + 32) << c.name;
    }
    // The display name tells the two devops seats apart, which their shared seat id cannot.
    const CrewDesk twice(deskTestCrew({deskTestSeat(R::devops, "First"), deskTestSeat(R::devops, "Second")}));
    EXPECT_EQ(twice.owner(deskTestFile("Makefile"), kDeskTestMoment).owned()->owner.seat->displayName, "Second");
}

// A blank display name fails the seat check, and a moment before the epoch fails the start-time
// check. Both use a file that would otherwise land on cto, and each refusal lists only its own
// code.
TEST(CrewDesk, ASeatTheContractRefusesLeavesItsFindingsUnowned) {
    const std::vector<std::tuple<const char*, Crew, std::chrono::system_clock::time_point, std::vector<std::string>>>
        cases = {
            {"blank name", deskTestCrew({deskTestSeat(CompanyRole::cto, " ")}), kDeskTestMoment, {"seat.invalid"}},
            {"before 1970",
             deskTestCrew({deskTestSeat(CompanyRole::cto)}),
             std::chrono::system_clock::time_point{std::chrono::milliseconds(-5)},
             {"startsAt.invalid"}},
        };
    for (const auto& [name, crew, at, codes] : cases) {
        const CrewOwnership answer = CrewDesk(crew).owner(deskTestFile("main.c"), at);
        ASSERT_NE(answer.refused(), nullptr) << name;
        EXPECT_EQ(answer.refused()->codes, codes) << name;
    }
}

// Four findings route to two seats, so only two records are built, even after the extra single
// owner calls in the loop.
TEST(CrewDesk, ManyFindingsKeepTheirOrderAndBuildEachSeatRecordOnce) {
    const CrewDesk desk(deskTestCrew({deskTestSeat(CompanyRole::cto), deskTestSeat(CompanyRole::devops)}));
    EXPECT_TRUE(desk.owners({}, kDeskTestMoment).empty());
    const std::vector<CrewFindingRef> findings = {deskTestFile("Makefile"), deskTestFile("main.c"),
                                                  deskTestFile("scripts/a.sh"), deskTestFile("src/auth/x")};
    const std::vector<CrewOwnership> answers = desk.owners(findings, kDeskTestMoment);
    ASSERT_EQ(answers.size(), findings.size());
    for (std::size_t i = 0; i < findings.size(); ++i)
        EXPECT_EQ(answers[i], desk.owner(findings[i], kDeskTestMoment)) << i;
    EXPECT_EQ(desk.records().builtCount(), 2u);

    // The copy shares the original's record cache: asking at a moment 1 ms later raises the
    // original desk's count to three, so a record depends on the moment as well as the seat.
    const CrewDesk copy = desk;
    const CrewOwnership later = copy.owner(findings[0], kDeskTestMoment + std::chrono::milliseconds(1));
    EXPECT_EQ(desk.records().builtCount(), 3u);
    // The id stays the same while startsAt moves by 1, so the id ignores the moment and startsAt
    // counts milliseconds.
    EXPECT_EQ(later.owned()->assignment->assignmentId, answers[0].owned()->assignment->assignmentId);
    EXPECT_EQ(later.owned()->assignment->startsAt, answers[0].owned()->assignment->startsAt + 1);
}

}  // namespace
}  // namespace qevkit::crew
