/*
 * Tests ZiziveRevor, which builds a seat's brief from a crew and a company line. It finds the
 * effective supervisor by climbing the catalogue's reporting chain past seats the crew lacks. It
 * sorts words into e-mail-shaped and path-shaped, and masks addresses, links and paths in free
 * text through withheld. It assembles six sectioned blocks of localisation keys, which render
 * joins into markdown paragraphs. The helpers build seats from catalogue rows, so each seat
 * carries its catalogue department and supervisor.
 */
#include <gtest/gtest.h>

#include "qevkit/crew/brief/zizive_revor.h"
#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/crew/model/crew_catalogue.h"

namespace qevkit::crew {
namespace {

// Builds a seat for the role with the department and reporting line the catalogue lists for it;
// dereferencing the row assumes every role used here has a catalogue row.
CrewSeat briefTestSeat(CompanyRole role) {
    const CrewCatalogueRow row = *CrewCatalogue::row(role);
    return CrewSeat::make(role, "Ada", row.department, row.reportsTo);
}

// Crew with one catalogue seat per role, in the order given; size and reroll keep their defaults.
Crew briefTestCrew(std::initializer_list<CompanyRole> roles) {
    Crew crew;
    for (CompanyRole role : roles) crew.seats.push_back(briefTestSeat(role));
    return crew;
}

TEST(ZiziveRevor, AMissingSupervisorIsReplacedByTheNextSeatUpTheChain) {
    using R = CompanyRole;
    // The catalogue has the incident commander report to sre, and the cases below remove links of
    // the chain one at a time: sre, then devops, then cto.
    const CrewSeat incident = briefTestSeat(R::incidentCommander);
    // Built from raw strings, with a supervisor id that names no role and no seat, so there is no
    // chain to climb.
    const CrewSeat stray = CrewSeat::make("stray", "Sam", "t", "engineering", "nobody", {});
    // Reports straight to ivu, the supervisor id a chief-of-staff seat stores, which no seat in a
    // crew answers.
    const CrewSeat toIvu = CrewSeat::make("x", "Sam", "t", "engineering", "ivu", {});
    // Each case holds a label, the seat to brief, the crew, and the expected supervisor seat id,
    // or nullopt when no seat in the crew answers.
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
        // Only the seat id is compared, and an absent supervisor maps to nullopt, so both kinds of
        // answer compare against the expected optional.
        EXPECT_EQ(supervisor ? std::optional(supervisor->seatId) : std::nullopt, expected) << name;
    }
}

// The two checks are independent, and no word here counts as both kinds.
TEST(ZiziveRevor, WordTests) {
    // An @ needs text on both sides, and angle brackets around an address still count. A lone
    // slash is not a path but a double slash is. A drive needs one letter of any script before
    // ':/', counted in characters, not bytes. Two short slash-joined words such as and/or or 3/4
    // are not paths, while three components, './', '../', '~/' or a backslash are.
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
        {"\u00c9:/x", false, true},  // any letter makes a drive
        {"1:/x", false, false},
        {"\u00e9", false, false},  // one character, two bytes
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

// withheld swaps each address, link and path for a bracketed marker and keeps surrounding
// punctuation and spacing. A bare domain stays, but a domain followed by a path counts as a link.
// A mailto: prefix goes inside the e-mail marker, and quotes around a path are consumed with it,
// while angle brackets around an address remain.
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

// The key itself, placeholders ignored.
std::string briefTestKeyOnly(std::string_view key, const std::map<std::string, std::string>&) {
    return std::string(key);
}

// Drafts the oracle crew of ten with reroll 0 and briefs its cto. The brief keeps the stored seat
// id, and its six blocks follow kAllZiziveRevorSections with 1, 1, 1, 1, 3 and 2 lines.
// referencedKeys starts with the first section's heading key, then that section's line keys.
TEST(ZiziveRevor, SixBlocksInSectionOrderWithTheSeatAsStored) {
    const Crew crew = RivuveRizare::draft({"oracle", "oracle"}, CrewSize::ten, 0, CrewNameBank::standard()).crew;
    const CrewSeat& cto = *crew.seat(CompanyRole::cto);
    const ZiziveRevor brief = ZiziveRevor::brief(cto, crew, {"Acme", "tools"});
    EXPECT_EQ(brief.seatId, "cto");
    ASSERT_EQ(brief.blocks.size(), 6u);
    const std::size_t lineCounts[] = {1, 1, 1, 1, 3, 2};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(brief.blocks[i].section, kAllZiziveRevorSections[i]);
        EXPECT_EQ(brief.blocks[i].lines.size(), lineCounts[i]) << i;
    }
    const std::vector<std::string> keys = brief.referencedKeys();
    EXPECT_EQ(keys.size(), 18u);  // the chief of staff's line has no title
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 4),
              (std::vector<std::string>{"crew.brief.section.role", "crew.brief.role", "crew.department.engineering",
                                        "crew.role.cto.title"}));
    const CrewSeat& frontend = *crew.seat(CompanyRole::leadFrontend);
    // The frontend lead's reports-to line names a seat, so it adds a title key, giving one key
    // more than the cto's 18.
    EXPECT_EQ(ZiziveRevor::brief(frontend, crew, {"Acme", "tools"}).referencedKeys().size(), 19u);

    // A seat edited outside the system shows what it stores.
    const CrewSeat edited = CrewSeat::make("cto", "Ada", "crew.role.cfo.title", "sales", "ivu", {});
    // The role line takes its title key and department from the stored strings, not from the
    // catalogue entry for cto, so this edited seat shows the cfo title and the sales department.
    EXPECT_EQ(ZiziveRevor::brief(edited, crew, {"Acme", "tools"}).blocks[0].lines[0].keys(),
              (std::vector<std::string>{"crew.brief.role", "crew.department.sales", "crew.role.cfo.title"}));
}

// A key-only lookup exposes the layout: each block becomes a '## section' heading followed by one
// line per text, blocks are separated by a blank line, and no newline trails the last one.
TEST(ZiziveRevor, RendersSixParagraphsAndWithholdsTheFreeText) {
    Crew crew;
    // devops reports to cto, and cto's name carries an address, so the reports-to block must mask
    // the supervisor's name.
    crew.seats = {
        CrewSeat::make(CompanyRole::cto, "Ada ada@example.com", CrewDepartment::engineering,
                       CrewSupervisor::chiefOfStaff()),
        CrewSeat::make(CompanyRole::devops, "Bo", CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cto))};
    // Both parts of the company line hold a path or link, to show that withheld runs on them too.
    const ZiziveRevor brief = ZiziveRevor::brief(crew.seats[1], crew, {"Acme /srv/acme", "see https://acme.io/x"});
    EXPECT_EQ(brief.render(briefTestKeyOnly),
              "## crew.brief.section.role\ncrew.brief.role\n\n"
              "## crew.brief.section.owns\ncrew.brief.owns\n\n"
              "## crew.brief.section.reportsTo\ncrew.brief.reportsTo.seat\n\n"
              "## crew.brief.section.company\ncrew.brief.company\n\n"
              "## crew.brief.section.truthProtocol\ncrew.brief.truth.verified\ncrew.brief.truth.partial\n"
              "crew.brief.truth.unsure\n\n"
              "## crew.brief.section.writers\ncrew.brief.writers.oracleAndYou\ncrew.brief.writers.ownsNeverActs");
    using A = CrewText::Argument;
    // The supervisor's name reaches the reports-to line as a verbatim argument, with the address
    // already masked.
    EXPECT_EQ(brief.blocks[2].lines[0].arguments.at("name"), A::verbatim("Ada [REDACTED:email]"));
    EXPECT_EQ(brief.blocks[3].lines[0],
              CrewText("crew.brief.company", {{"company", A::verbatim("Acme [REDACTED:path]")},
                                              {"line", A::verbatim("see [REDACTED:link]")}}));
}

}  // namespace
}  // namespace qevkit::crew
