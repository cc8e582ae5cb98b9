#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "qevkit/crew/model/crew_catalogue.h"

namespace ivukit {
namespace {

using qevkit::crew::CompanyRole;
using qevkit::crew::CrewOwnership;

qevkit::crew::CrewSeat crewFactsSeat(CompanyRole role, std::string name) {
    const qevkit::crew::CrewCatalogueRow row = *qevkit::crew::CrewCatalogue::row(role);
    return qevkit::crew::CrewSeat::make(role, std::move(name), row.department, row.reportsTo);
}

qevkit::crew::Crew crewFactsCrew() {
    qevkit::crew::Crew crew;
    crew.size = qevkit::crew::CrewSize::twenty;
    crew.seats = {crewFactsSeat(CompanyRole::cto, "Seat Two"), crewFactsSeat(CompanyRole::qaLead, "Seat One 7")};
    return crew;
}

CrewOwnership crewFactsOwnedBy(const qevkit::crew::CrewSeat& seat, CompanyRole routed) {
    qevkit::crew::CrewRoute route;
    route.routedRole = routed;
    return {CrewOwnership::Owned{qevkit::crew::CrewOwner{seat}, route, std::nullopt}};
}

TEST(IvuCrewFacts, ADraftedCrewWritesItsSeatsRulesCompanyAndOwners) {
    const qevkit::crew::Crew crew = crewFactsCrew();
    IvuCrewFacts facts;
    facts.standing = crew;
    facts.company = qevkit::crew::CrewCompanyLine{"Harbor 9", "Ships boats."};
    facts.owners["harbor-api"] = crewFactsOwnedBy(crew.seats[1], CompanyRole::qaLead);
    facts.owners["lumen-docs"] = crewFactsOwnedBy(crew.seats[0], CompanyRole::securityEngineer);
    facts.owners["orbit-cli"] = {CrewOwnership::Owned{qevkit::crew::CrewOwner{}, {}, std::nullopt}};
    facts.owners["x"] = {CrewOwnership::Refused{{"seat.missing"}}};
    const nlohmann::json json = facts.crewJSON();

    EXPECT_EQ(json["standing"], "on_duty");
    EXPECT_EQ(json["size"], 20);
    ASSERT_EQ(json["seats"].size(), 2u);
    const nlohmann::json& qa = json["seats"][1]["brief"];
    EXPECT_EQ(qa.front(), "Seat One 7 holds the QA Lead seat in Engineering.");
    EXPECT_EQ(qa.back(), "Reports to: Seat Two, who holds the Head of Engineering seat.");
    EXPECT_EQ(json["seats"][1]["on_duty"], true);
    EXPECT_EQ(
        json["rules"],
        nlohmann::json::parse(
            R"(["Never call something done until it is verified.","Report partial work as it is: “8 of 10 done, 2 blocked”.","When you are unsure, say “I’m unsure”.","Only Dovava and you write this Crew. A seat cannot change itself or another seat.","A seat owns findings and never acts: no tool, no file, no network and no model of its own."])"));
    EXPECT_EQ(json["company"], "Harbor 9, which builds this: Ships boats.");
    EXPECT_EQ(
        json["owners"].dump(),
        R"({"harbor-api":{"owner":"Seat One 7","title":"QA Lead"},"lumen-docs":{"held_for":"Security Engineer","owner":"Seat Two","title":"Head of Engineering"},"orbit-cli":{"owner":"chief_of_staff"},"x":{"codes":["seat.missing"],"owner":"none","why":"refused"}})");

    // The sheet carries it locally and grounds its numbers.
    IvuFactSheet sheet;
    sheet.crew = facts;
    EXPECT_NE(sheet.json().find(R"("crew":{"company":"Harbor 9)"), std::string::npos);
    EXPECT_EQ(sheet.outbound().json().find("\"crew\""), std::string::npos);
    EXPECT_EQ(sheet.groundedNumerals(), (std::set<std::string>{"20", "7", "9"}));
}

TEST(IvuCrewFacts, UndraftedUnreadableAndEmptyCrews) {
    IvuCrewFacts facts;
    facts.company = qevkit::crew::CrewCompanyLine{"Acme 3", "x"};
    facts.owners["p"] = {CrewOwnership::Refused{{"c"}}};
    EXPECT_EQ(facts.crewJSON().dump(), R"({"standing":"not_drafted"})");
    facts.standing = IvuCrewFacts::Unreadable{};
    EXPECT_EQ(facts.crewJSON().dump(), R"({"standing":"unreadable"})");
    IvuFactSheet sheet;
    sheet.crew = facts;
    EXPECT_EQ(sheet.groundedNumerals(), std::set<std::string>{"3"});  // the company line, whatever the standing

    IvuCrewFacts empty;
    empty.standing = qevkit::crew::Crew{};
    EXPECT_EQ(empty.crewJSON().dump(),
              R"({"company":"not measured","owners":{},"rules":[],"seats":[],"size":10,"standing":"on_duty"})");
}

}  // namespace
}  // namespace ivukit
