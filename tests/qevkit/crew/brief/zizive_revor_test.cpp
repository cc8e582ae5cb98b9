#include <gtest/gtest.h>

#include "qevkit/crew/brief/zizive_revor.h"
#include "qevkit/crew/model/crew_catalogue.h"

namespace qevkit::crew {
namespace {

CrewSeat briefTestSeat(CompanyRole role) {
    const CrewCatalogueRow row = *CrewCatalogue::row(role);
    return CrewSeat::make(role, "Ada", row.department, row.reportsTo);
}

Crew briefTestCrew(std::initializer_list<CompanyRole> roles) {
    Crew crew;
    for (CompanyRole role : roles) crew.seats.push_back(briefTestSeat(role));
    return crew;
}

TEST(ZiziveRevor, AMissingSupervisorIsReplacedByTheNextSeatUpTheChain) {
    using R = CompanyRole;
    const CrewSeat incident = briefTestSeat(R::incidentCommander);
    const CrewSeat stray = CrewSeat::make("stray", "Sam", "t", "engineering", "nobody", {});
    const CrewSeat toIvu = CrewSeat::make("x", "Sam", "t", "engineering", "ivu", {});
    const std::vector<std::tuple<const char*, CrewSeat, Crew, std::optional<std::string>>> cases = {
        {"named supervisor present", incident, briefTestCrew({R::cto, R::devops, R::sre}), "sre"},
        {"sre missing", incident, briefTestCrew({R::cto, R::devops}), "devops"},
        {"sre and devops missing", incident, briefTestCrew({R::cto}), "cto"},
        {"none present", incident, briefTestCrew({R::cpo}), std::nullopt},
        {"reports to the chief of staff", briefTestSeat(R::cfo), briefTestCrew({R::cto}), std::nullopt},
        {"no role and no seat", stray, briefTestCrew({R::cto}), std::nullopt},
        {"ivu at once", toIvu, briefTestCrew({R::cto}), std::nullopt},
    };
    for (const auto& [name, seat, crew, expected] : cases) {
        const std::optional<CrewSeat> supervisor = ZiziveRevor::effectiveSupervisor(seat, crew);
        EXPECT_EQ(supervisor ? std::optional(supervisor->seatId) : std::nullopt, expected) << name;
    }
}

TEST(ZiziveRevor, WordTests) {
    const std::vector<std::tuple<const char*, bool, bool>> cases = {
        // word, e-mail-shaped, path-shaped
        {"ada@example.com", true, false},
        {"<ada@example.com>", true, false},
        {"@ada", false, false},
        {"ada@", false, false},
        {"\"~/notes/plan.txt\"", false, true},
        {"/etc/passwd", false, true},
        {"//", false, true},
        {"/", false, false},
        {"C:/Users", false, true},
        {"build/.", false, true},
        {"build/:", false, true},
        {"a\\b", false, true},
        {"src/**", false, true},
        {"./x", false, true},
        {"../x", false, true},
        {"a/b/c", false, true},
        {"and/or", false, false},
        {"3/4", false, false},
        {"plain", false, false},
    };
    for (const auto& [word, email, path] : cases) {
        EXPECT_EQ(ZiziveRevor::isEmailShaped(word), email) << word;
        EXPECT_EQ(ZiziveRevor::isPathShaped(word), path) << word;
    }
}

TEST(ZiziveRevor, WithheldMasksAddressesLinksAndPaths) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Acme builds tools", "Acme builds tools"},
        {"mail ada@example.com, see https://acme.io/x and /home/ada/keys now",
         "mail [REDACTED:email], see [REDACTED:link] and [REDACTED:path] now"},
        {"we are at acme.io today", "we are at acme.io today"},
        {"see acme.io/pricing please", "see [REDACTED:link] please"},
        {"write to <ada@example.com>", "write to <[REDACTED:email]>"},
        {"notes in \"~/notes/plan\"", "notes in [REDACTED:path]"},
        {"mailto:ada@example.com", "[REDACTED:email]"},
        {"and/or  3/4", "and/or  3/4"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ZiziveRevor::withheld(text), expected) << text;
}

}  // namespace
}  // namespace qevkit::crew
