/*
 * Tests the crew-facing answers of IvuIntentRouter: who owns a finding, what a crew seat holds,
 * and how the top finding is led and located. crewLinesSheet sets up a two-seat drafted crew with
 * ownerships for three of four projects. Each test copies and alters that sheet, then asks
 * ownerLine, ownerLines, seatLines or topFindingLines directly, and also through route for one
 * question. The expected lines pin the wording for every ownership, crew standing, review state
 * and length.
 */
#include <gtest/gtest.h>

#include "ivukit/brain/checks/ivu_sentence_checks.h"
#include "ivukit/brain/router/ivu_intent_router.h"
#include "qevkit/crew/model/crew_catalogue.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {
namespace {

using CrewRouter = IvuIntentRouter;
using qevkit::crew::CompanyRole;
using qevkit::crew::CrewOwnership;

struct CrewLinesFixture {
    qevkit::L10n l10n{std::nullopt, qevkit::EnglishFloor::table(), AppLocale::en};
    // Built without destinations or a clock; these tests exercise only crew and finding lines.
    CrewRouter router{{}, nullptr, l10n, qevkit::EnglishFloor::table()};
    IvuPersona persona = IvuPersona::withId("ivu");
};

qevkit::crew::CrewSeat crewLinesSeat(CompanyRole role, std::string name) {
    // The row is dereferenced, so only roles present in the catalogue may be used; department and
    // reporting line come from it.
    const qevkit::crew::CrewCatalogueRow row = *qevkit::crew::CrewCatalogue::row(role);
    return qevkit::crew::CrewSeat::make(role, std::move(name), row.department, row.reportsTo);
}

// An Owned ownership: the seat on duty, or nullopt when none is, plus the role the finding was
// routed to.
CrewOwnership crewLinesOwned(std::optional<qevkit::crew::CrewSeat> seat, CompanyRole routed) {
    qevkit::crew::CrewRoute route;
    route.routedRole = routed;
    return {CrewOwnership::Owned{qevkit::crew::CrewOwner{std::move(seat)}, route, std::nullopt}};
}

IvuFactSheet::Project crewLinesProject(std::string name, HonestKind kind, bool watched = true) {
    IvuFactSheet::Project p{.name = std::move(name), .watched = watched, .hasReviewSetUp = true};
    p.stateWord = qevkit::word(kind);
    p.kind = kind;
    p.maxSeverity = "HIGH";
    p.topFinding = IvuFactSheet::TopFinding::make("HIGH", "Token refresh retries without a limit", "auth.ts", 42, true);
    return IvuFactSheet::Project::make(std::move(p));
}

// A drafted crew of two seats; harbor's finding sits with the head of
// engineering, lumen's with the chief of staff.
IvuFactSheet crewLinesSheet() {
    IvuFactSheet sheet;
    // quay is unwatched and has no owner entry; core is only partially reviewed.
    sheet.projects = {crewLinesProject("harbor", HonestKind::completeWithFindings),
                      crewLinesProject("lumen", HonestKind::completeWithFindings),
                      crewLinesProject("core", HonestKind::partiallyReviewed),
                      crewLinesProject("quay", HonestKind::completeWithFindings, false)};
    qevkit::crew::Crew crew;
    // The cto seat is listed first and backend second; later tests reach them by index.
    crew.seats = {crewLinesSeat(CompanyRole::cto, "Mara Voss"), crewLinesSeat(CompanyRole::backend, "Ode Lind")};
    IvuCrewFacts facts;
    facts.standing = crew;
    facts.company = qevkit::crew::CrewCompanyLine{"Harbor Works", "Ships boats."};
    facts.owners["harbor"] = crewLinesOwned(crew.seats[0], CompanyRole::cto);
    // Routed to cto with no seat on duty, so lumen's answer says the finding is on Ivu's own desk.
    facts.owners["lumen"] = crewLinesOwned(std::nullopt, CompanyRole::cto);
    facts.owners["core"] = crewLinesOwned(crew.seats[1], CompanyRole::backend);
    sheet.crew = facts;
    return sheet;
}

TEST(IvuRouterCrewLines, OwnerLineForEachOwnership) {
    CrewLinesFixture f;
    const IvuFactSheet sheet = crewLinesSheet();
    const auto& harbor = sheet.projects[0];
    const qevkit::crew::CrewSeat& cto = sheet.crew->crew()->seats[0];
    const qevkit::crew::CrewSeat& backend = sheet.crew->crew()->seats[1];
    struct OwnerCase {
        std::optional<CrewOwnership> ownership;
        std::string expected;
    };
    const std::string head = "harbor's most serious finding (HIGH) ";
    // A routed role with no seat gives "on my desk". A seat matching the route gives its holder
    // and title. A seat on another role also says it holds the finding for the routed seat, which
    // is off duty. A refusal lists its reasons in parentheses, even when there are none.
    const OwnerCase cases[] = {
        {std::nullopt, "Your Crew isn't read here, so who owns it is not measured."},
        {crewLinesOwned(std::nullopt, CompanyRole::backend), head + "is on my desk: no seat on its line is on duty."},
        {crewLinesOwned(cto, CompanyRole::cto), head + "is on Mara Voss's desk \u2014 your Head of Engineering."},
        {crewLinesOwned(backend, CompanyRole::cto),
         head + "is on Ode Lind's desk \u2014 your Backend Engineer. That desk holds it for the Head of Engineering "
                "seat, which is not on duty."},
        {CrewOwnership{CrewOwnership::Refused{{"seatMissing", "tenantClosed"}}},
         head + "has no owner: the Crew's record refused the assignment (seatMissing, tenantClosed)."},
        {CrewOwnership{CrewOwnership::Refused{{}}},
         head + "has no owner: the Crew's record refused the assignment ()."},
    };
    for (const OwnerCase& c : cases) {
        IvuCrewFacts crew = *sheet.crew;
        // Only harbor's ownership from the case is left; the nullopt case leaves harbor without
        // one, which reads as the crew not being read.
        crew.owners.clear();
        if (c.ownership) crew.owners["harbor"] = *c.ownership;
        EXPECT_EQ(f.router.ownerLine(harbor, *harbor.topFinding, crew).shown(), c.expected);
    }
}

TEST(IvuRouterCrewLines, OwnerAnswersTellWhyOwnershipIsNotMeasured) {
    CrewLinesFixture f;
    struct AnswerCase {
        const char* name;
        std::function<void(IvuFactSheet&)> change;
        std::optional<std::string> project;
        std::vector<std::string> expected;
    };
    const std::string partial = qevkit::word(HonestKind::partiallyReviewed);
    // A nullopt project means the fleet's loudest finding. An unwatched project gives its row. A
    // partially reviewed one adds its newest-review state.
    const AnswerCase cases[] = {
        {"no crew facts, no finding",
         [](IvuFactSheet& s) {
             s.crew.reset();
             s.projects.clear();
         },
         std::nullopt,
         {"Your Crew isn't read here, so who owns it is not measured."}},
        {"not drafted",
         [](IvuFactSheet& s) { s.crew->standing = IvuCrewFacts::NotDrafted{}; },
         std::nullopt,
         {"You have no Crew yet, so nobody owns it. Dovava drafts a Crew from your company profile."}},
        {"unreadable",
         [](IvuFactSheet& s) { s.crew->standing = IvuCrewFacts::Unreadable{}; },
         std::nullopt,
         {"Your Crew file can't be read, so who owns it is not measured \u2014 I won't guess."}},
        {"no finding anywhere",
         [](IvuFactSheet& s) {
             for (auto& p : s.projects) p.topFinding.reset();
         },
         std::nullopt,
         {"None of the reviews read here raised a finding; projects Ivu does not watch are not measured."}},
        {"unwatched project",
         [](IvuFactSheet&) {},
         "quay",
         {"quay is not watched, so its reviews are not measured here."}},
        {"named",
         [](IvuFactSheet&) {},
         "harbor",
         {"harbor's most serious finding (HIGH) is on Mara Voss's desk \u2014 your Head of Engineering."}},
        {"chief of staff",
         [](IvuFactSheet&) {},
         "lumen",
         {"lumen's most serious finding (HIGH) is on my desk: no seat on its line is on duty."}},
        {"partially read",
         [](IvuFactSheet&) {},
         "core",
         {"core's most serious finding (HIGH) is on Ode Lind's desk \u2014 your Backend Engineer. Newest review: " +
          partial + " \u2014 the rest is not measured."}},
    };
    for (const AnswerCase& c : cases) {
        IvuFactSheet sheet = crewLinesSheet();
        c.change(sheet);
        // The expected lines are the same at all three lengths, so no owner answer is cut by the
        // cap.
        for (IvuResponseLength length :
             {IvuResponseLength::short_, IvuResponseLength::medium, IvuResponseLength::long_})
            EXPECT_EQ(f.router.ownerLines(c.project, sheet, length, f.persona), c.expected) << c.name;
    }
    // Through the route, with the project named in the question.
    const auto routed =
        f.router.route("who owns the worst finding in core", crewLinesSheet(), IvuResponseLength::short_);
    ASSERT_TRUE(routed);
    EXPECT_EQ(routed->lines, cases[7].expected);
    // The fleet's loudest: the partially read project ranks first on a tie.
    EXPECT_EQ(f.router.ownerLines(std::nullopt, crewLinesSheet(), IvuResponseLength::long_, f.persona),
              cases[7].expected);
}

TEST(IvuRouterCrewLines, SeatLinesFromTheBrief) {
    CrewLinesFixture f;
    const IvuFactSheet sheet = crewLinesSheet();
    // At long length the seat brief gives exactly two lines: the holder on duty, then where a
    // finding lands.
    const std::vector<std::string> lines = f.router.seatLines("cto", sheet, IvuResponseLength::long_, f.persona);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("Mara Voss holds the Head of Engineering seat in ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(". This seat is on duty: a finding routed here is on Mara Voss's desk."))
        << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" A finding there lands on this desk.")) << lines[1];
    // Short length keeps only the first line.
    EXPECT_EQ(f.router.seatLines("cto", sheet, IvuResponseLength::short_, f.persona),
              std::vector<std::string>{lines[0]});
    // No crew, an unreadable one, or no such seat: nothing to say.
    IvuFactSheet unreadable = sheet;
    unreadable.crew->standing = IvuCrewFacts::Unreadable{};
    IvuFactSheet none = sheet;
    none.crew.reset();
    // The id is a role id such as "cto"; a missing crew, an unreadable one or an unheld role all
    // give no lines.
    for (const auto& [id, facts] : {std::pair{"cto", unreadable}, std::pair{"cto", none}, std::pair{"cfo", sheet}})
        EXPECT_TRUE(f.router.seatLines(id, facts, IvuResponseLength::long_, f.persona).empty()) << id;
    // The route asks by the holder's name.
    const auto routed = f.router.route("tell me about mara voss", sheet, IvuResponseLength::long_);
    ASSERT_TRUE(routed);
    EXPECT_EQ(routed->intent, CrewRouter::Intent(CrewRouter::Seat{"cto"}));
    EXPECT_EQ(routed->lines, lines);
    for (const std::string& l : lines) EXPECT_TRUE(IvuLocalBrain::passesEverywhere(l, sheet)) << l;
}

TEST(IvuRouterCrewLines, TopFindingLeadsByStateAndLength) {
    CrewLinesFixture f;
    const std::string partial = qevkit::word(HonestKind::partiallyReviewed);
    const std::string never = qevkit::word(HonestKind::neverOpened);
    const std::string findings = qevkit::word(HonestKind::completeWithFindings);
    struct TopCase {
        std::optional<HonestKind> kind;
        bool newest;
        std::string lead;
    };
    // The lead depends on the review state and on whether the finding is from the newest review.
    // No state reads like a complete review with findings. An older finding names the newest
    // state, and the not-measured rest is added when that state is partial or never opened.
    const TopCase cases[] = {
        {std::nullopt, true, "harbor's most serious finding is HIGH."},
        {HonestKind::completeWithFindings, true, "harbor's most serious finding is HIGH."},
        {HonestKind::completeWithFindings, false,
         "harbor (newest review: " + findings + "): the most serious finding, from an earlier review, is HIGH."},
        {HonestKind::partiallyReviewed, true,
         "harbor: " + partial + ", so the rest is not measured; the most serious finding read so far is HIGH."},
        {HonestKind::partiallyReviewed, false,
         "harbor (newest review: " + partial +
             " \u2014 the rest of it is not measured): the most serious finding, from an earlier review, is HIGH."},
        {HonestKind::neverOpened, true,
         "harbor: " + never + ", so the rest is not measured; the most serious finding read so far is HIGH."},
        {HonestKind::neverOpened, false,
         "harbor (newest review: " + never +
             " \u2014 not measured): the most serious finding, from an earlier review, is HIGH."},
    };
    for (const TopCase& c : cases) {
        IvuFactSheet sheet;
        IvuFactSheet::Project p = crewLinesProject("harbor", HonestKind::completeWithFindings);
        // kind is overwritten after make, so nullopt really leaves the project without a state.
        p.kind = c.kind;
        if (c.kind) p.stateWord = qevkit::word(*c.kind);
        p.topFinding->fromNewestReview = c.newest;
        sheet.projects = {p};
        const std::vector<std::string> expected{c.lead, "Token refresh retries without a limit.",
                                                "It is in auth.ts, at line 42."};
        EXPECT_EQ(f.router.topFindingLines("harbor", sheet, IvuResponseLength::medium, f.persona), expected) << c.lead;
        EXPECT_EQ(f.router.topFindingLines("harbor", sheet, IvuResponseLength::long_, f.persona), expected);
        // Short form drops the lead's final full stop and joins it to the words with ": ", e.g.
        // "...is HIGH." becomes "...is HIGH: Token refresh retries without a limit."
        std::string bareLead = c.lead;
        bareLead.pop_back();
        EXPECT_EQ(f.router.topFindingLines("harbor", sheet, IvuResponseLength::short_, f.persona),
                  std::vector<std::string>{bareLead + ": Token refresh retries without a limit."});
    }
}

TEST(IvuRouterCrewLines, TopFindingWordsAndWhere) {
    CrewLinesFixture f;
    using Top = IvuFactSheet::TopFinding;
    const std::string lead = "harbor's most serious finding is HIGH.";
    struct WhereCase {
        const char* name;
        Top top;
        std::vector<std::string> medium;
        std::string shortLine;
    };
    // Words get a full stop appended. A line without a file points to the Findings screen, and a
    // file without a line names just the file. A where line refused by the gate is dropped.
    // Missing words, or words that name the review product, give the not-measured line.
    const WhereCase cases[] = {
        {"line without a file",
         Top{"HIGH", "Retries run on.", std::nullopt, 9, true},
         {lead, "Retries run on..", "Its file and line are on the Findings screen."},
         "harbor's most serious finding is HIGH: Retries run on.."},
        {"file without a line",
         Top{"HIGH", "Retries run on", "auth.ts", std::nullopt, true},
         {lead, "Retries run on.", "It is in auth.ts."},
         "harbor's most serious finding is HIGH: Retries run on."},
        {"a where line the gate refuses",
         Top{"HIGH", "Retries run on", "/home/someone/auth.ts", 42, true},
         {lead, "Retries run on."},
         "harbor's most serious finding is HIGH: Retries run on."},
        {"no words",
         Top{"HIGH", std::nullopt, std::nullopt, std::nullopt, true},
         {lead, "Its plain words are not measured yet \u2014 the Findings screen has its details."},
         "harbor's most serious finding is HIGH; its plain words are not measured yet."},
        {"the review product named in the words",
         Top{"HIGH", "QEV retries run on", "src/auth.ts", 3, true},
         {lead, "Its plain words are not measured yet \u2014 the Findings screen has its details."},
         "harbor's most serious finding is HIGH; its plain words are not measured yet."},
    };
    for (const WhereCase& c : cases) {
        IvuFactSheet sheet;
        IvuFactSheet::Project p = crewLinesProject("harbor", HonestKind::completeWithFindings);
        p.topFinding = c.top;
        sheet.projects = {p};
        EXPECT_EQ(f.router.topFindingLines(std::nullopt, sheet, IvuResponseLength::medium, f.persona), c.medium)
            << c.name;
        EXPECT_EQ(f.router.topFindingLines(std::nullopt, sheet, IvuResponseLength::short_, f.persona),
                  std::vector<std::string>{c.shortLine})
            << c.name;
    }
    // An unknown name falls back on the fleet; an unwatched one gives its row;
    // nothing raised gives the none-raised line.
    const IvuFactSheet sheet = crewLinesSheet();
    // The unknown name falls back to the fleet's loudest finding, and core, partially reviewed,
    // ranks first.
    EXPECT_EQ(f.router.topFindingLines("nowhere", sheet, IvuResponseLength::short_, f.persona).front(),
              "core: " + qevkit::word(HonestKind::partiallyReviewed) +
                  ", so the rest is not measured; the most serious finding read so far is HIGH: Token refresh "
                  "retries without a limit.");
    EXPECT_EQ(f.router.topFindingLines("quay", sheet, IvuResponseLength::medium, f.persona),
              std::vector<std::string>{"quay is not watched, so its reviews are not measured here."});
    EXPECT_EQ(f.router.topFindingLines(std::nullopt, IvuFactSheet{}, IvuResponseLength::medium, f.persona),
              std::vector<std::string>{
                  "None of the reviews read here raised a finding; projects Ivu does not watch are not measured."});
    const auto routed = f.router.route("what is the worst finding", sheet, IvuResponseLength::medium);
    ASSERT_TRUE(routed);
    // The routed worst-finding question is answered with its three medium lines, never the
    // fallback line.
    for (const std::string& l : routed->lines) EXPECT_NE(l, std::string(CrewRouter::fallbackLine()));
    EXPECT_EQ(routed->lines.size(), 3u);
}

}  // namespace
}  // namespace ivukit
