/*
 * Tests IvuIntentRouter: normalising a question, classifying it into an intent from English words
 * or a locale catalogue, answering each intent from a fact sheet, capping lines to a response
 * length, and building row lines. routerSheet gives a six-project sheet timed against a frozen
 * clock. RouterFixture builds the router with the standard destinations and that clock over an
 * English L10n. route classifies and then answers, and answer lines are also run through the
 * sentence gate.
 */
#include <gtest/gtest.h>

#include "ivukit/brain/checks/ivu_sentence_checks.h"
#include "ivukit/brain/router/ivu_intent_router.h"
#include "qevkit/review/seats/honest_state.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

using Router = IvuIntentRouter;
using RouterTestProject = IvuFactSheet::Project;
using RouterClock = std::chrono::system_clock;

// The router's clock always returns this instant, so "newest" offsets of 2 and 30 hours fall
// inside and outside the last day.
const RouterClock::time_point kRouterNow = RouterClock::time_point(std::chrono::seconds(1'800'000'000));

// Without a kind the project has no review set up and no state word; it stays watched unless told
// otherwise.
RouterTestProject routerProject(std::string name, std::optional<HonestKind> kind, bool watched = true) {
    RouterTestProject p{.name = std::move(name), .watched = watched, .hasReviewSetUp = kind.has_value()};
    if (kind) {
        p.stateWord = qevkit::word(*kind);
        p.kind = kind;
    }
    return RouterTestProject::make(std::move(p));
}

// Names that share prefixes ("core" and "core tools", "api" and "api-gateway") check that the full
// project name is matched, not its prefix. api and core tools are the two never-opened projects.
IvuFactSheet routerSheet() {
    IvuFactSheet sheet;
    RouterTestProject harbor = routerProject("harbor", HonestKind::completeWithFindings);
    harbor.maxSeverity = "HIGH";
    harbor.findingCount = 7;
    harbor.newest = kRouterNow - std::chrono::hours(2);
    harbor.topFinding =
        IvuFactSheet::TopFinding::make("HIGH", "Token refresh retries without a limit", "src/a.ts", 3, true);
    sheet.projects.push_back(harbor);
    RouterTestProject lumen = routerProject("lumen", HonestKind::completeClean);
    lumen.newest = kRouterNow - std::chrono::hours(30);
    sheet.projects.push_back(lumen);
    sheet.projects.push_back(routerProject("core", HonestKind::partiallyReviewed));
    sheet.projects.push_back(routerProject("core tools", HonestKind::neverOpened));
    sheet.projects.push_back(routerProject("api", HonestKind::neverOpened));
    sheet.projects.push_back(routerProject("api-gateway", std::nullopt, false));
    return sheet;
}

struct RouterFixture {
    qevkit::L10n l10n{std::nullopt, qevkit::EnglishFloor::table(), AppLocale::en};
    // The router is given the English floor table as well as the L10n.
    Router router{Router::standardDestinations(l10n), [] { return kRouterNow; }, l10n, qevkit::EnglishFloor::table()};
};

struct ClassifyCase {
    const char* question;
    std::optional<Router::Intent> intent;
};

void routerExpectClassified(const Router& router, std::initializer_list<ClassifyCase> cases) {
    const IvuFactSheet sheet = routerSheet();
    // Cases run through normalized first, so punctuation and case in the questions are stripped as
    // they would be for route.
    for (const ClassifyCase& c : cases)
        EXPECT_EQ(router.classify(Router::normalized(c.question), sheet), c.intent) << c.question;
}

TEST(IvuIntentRouter, ClassifiesEnglishQuestions) {
    RouterFixture f;
    const std::string partial = qevkit::word(HonestKind::partiallyReviewed);
    const std::string explainPartial = "What does " + partial + " mean?";
    // A bare "Open" or a status question without a project gives no intent. Owner without a
    // project is still an intent. When identity and gender are both asked, gender wins. "yes, list
    // them" matches where "could you list them" does not.
    routerExpectClassified(f.router, {
                                         {"Show me the Findings page.", Router::Open{"findings"}},
                                         {"Open", std::nullopt},
                                         {"Show me the most serious finding", Router::TopFinding{}},
                                         {explainPartial.c_str(), Router::Explain{partial}},
                                         {"what does not measured mean", Router::Explain{"not measured"}},
                                         {"What's the status?", std::nullopt},
                                         {"status of core tools", Router::Status{"core tools"}},
                                         {"status of api-gateway", Router::Status{"api-gateway"}},
                                         {"Who owns it?", Router::Owner{}},
                                         {"who owns the worst finding in harbor", Router::Owner{"harbor"}},
                                         {"What\u2019s new?", Router::WhatsNew{}},
                                         {"Who is Ivu?", Router::AboutIvu{Router::SelfQuestion::identity}},
                                         {"are you a man", Router::AboutIvu{Router::SelfQuestion::gender}},
                                         {"who are you, are you a man", Router::AboutIvu{Router::SelfQuestion::gender}},
                                         {"yes, list them", Router::ListNeverOpened{}},
                                         {"could you list them", std::nullopt},
                                         {"Which projects need me?", Router::WhichProjectsNeedMe{}},
                                         {"latest finding in lumen", Router::ReadLatestFinding{"lumen"}},
                                         {"write me a poem", std::nullopt},
                                     });
    // Only whitespace and punctuation normalises to the empty string.
    EXPECT_EQ(Router::normalized("  ?!. \t"), "");
}

TEST(IvuIntentRouter, ClassifiesQuestionsInAnotherLanguageFromItsCatalogue) {
    const std::string folder = testsupport::TestEnv::current().root + "/i18n";
    // A German catalogue written for this test; a value may hold several phrasings separated by
    // "|".
    testsupport::writeFile(folder + "/de.json", R"({
        "qev.ivu.router.match.open": "öffne|zeig mir",
        "qev.ivu.router.match.article": "die|den",
        "qev.ivu.router.match.place": "seite",
        "qev.ivu.router.match.whatsNew": "was gibt es neues",
        "qev.ivu.router.match.status": "stand",
        "qev.ivu.router.match.needMe": "was braucht mich",
        "qev.ivu.self.match.identity": "wer bist du",
        "qev.ivu.self.match.gender": "bist du ein mann",
        "qev.ivu.router.match.explain": "was bedeutet",
        "qev.ivu.crew.match.owner": "wem gehört",
        "qev.ivu.router.match.listThem": "zeig sie",
        "qev.ivu.router.match.topFinding": "schlimmster befund",
        "qev.ivu.router.match.latest": "neuester befund",
        "vl.route.overview": "Übersicht",
        "vl.route.findings": "Befunde",
        "vl.route.bylaw": "Satzung",
        "vl.route.decisions": "Entscheidungen",
        "vl.route.team": "Team"
    })");
    qevkit::L10n l10n{folder, qevkit::EnglishFloor::table(), AppLocale::de};
    // No clock is given; none of these questions needs the time.
    const Router router{Router::standardDestinations(l10n), nullptr, l10n, qevkit::EnglishFloor::table()};
    // "Befunde-Seite" with a hyphen does not match, but with a space it does. The destination id
    // "findings" still opens. A leading "¿" is stripped, and the English "what's new" is not
    // matched under the German locale.
    routerExpectClassified(router, {
                                       {"Zeig mir die Befunde-Seite", std::nullopt},
                                       {"Zeig mir die Befunde Seite", Router::Open{"findings"}},
                                       {"öffne findings", Router::Open{"findings"}},
                                       {"Was gibt es Neues?", Router::WhatsNew{}},
                                       {"Stand von harbor", Router::Status{"harbor"}},
                                       {"Was braucht mich?", Router::WhichProjectsNeedMe{}},
                                       {"¿Wer bist du?", Router::AboutIvu{Router::SelfQuestion::identity}},
                                       {"Wem gehört der schlimmste Befund?", Router::Owner{}},
                                       {"Schlimmster Befund in lumen", Router::TopFinding{"lumen"}},
                                       {"what's new", std::nullopt},
                                   });
}

TEST(IvuIntentRouter, AnswersEachIntentFromTheSheet) {
    RouterFixture f;
    const IvuFactSheet sheet = routerSheet();
    // Answers default to long length, so caps do not cut lines unless a case asks for short.
    const auto ask = [&](const char* q, IvuResponseLength length = IvuResponseLength::long_) {
        return f.router.route(q, sheet, length);
    };
    // Blank or unmatched questions give no answer, so the caller must handle nullopt.
    EXPECT_EQ(ask("   "), std::nullopt);
    EXPECT_EQ(ask("write me a poem"), std::nullopt);

    const auto open = ask("Open the Findings page");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->lines, std::vector<std::string>{"Opening Findings."});
    // Open answers also carry the destination id, not just the spoken line.
    EXPECT_EQ(open->destination, "findings");

    // A status answer is the project's row line followed by its top finding's words.
    EXPECT_EQ(ask("status of harbor")->lines,
              (std::vector<std::string>{"harbor: Complete with findings, highest severity HIGH \u2014 findings in the "
                                        "newest review: 7.",
                                        "The loudest finding: Token refresh retries without a limit."}));
    // Only harbor, reviewed 2 hours before the frozen now, counts as the last day; lumen at 30
    // hours does not. The line about unwatched projects closes the answer.
    EXPECT_EQ(ask("what's new")->lines,
              (std::vector<std::string>{"Reviewed in the last day:",
                                        "harbor: Complete with findings, highest severity HIGH \u2014 findings in the "
                                        "newest review: 7.",
                                        "Projects Ivu does not watch are not measured."}));
    // With no project named, the latest finding comes from harbor, the only project with findings.
    EXPECT_EQ(ask("latest finding")->lines.front(),
              "harbor's newest review: Complete with findings, highest severity HIGH.");
    EXPECT_EQ(ask("what does not measured mean")->lines,
              std::vector<std::string>{
                  "Not measured means nothing looked, so Ivu will not guess \u2014 it is never the same as zero."});

    // Two never-opened projects fold into the headline, where the first stood;
    // its count is grounded for that line alone.
    const auto need = ask("which projects need me");
    ASSERT_TRUE(need);
    EXPECT_EQ(need->lines.front(), "Loudest first, these need you:");
    EXPECT_NE(std::ranges::find(need->lines,
                                "2 projects have not been reviewed yet \u2014 not measured. Want me to list them?"),
              need->lines.end());
    // At short length the answer shrinks to one line, and that line is not the headline.
    const auto needShort = ask("which projects need me", IvuResponseLength::short_);
    EXPECT_EQ(needShort->lines.size(), 1u);
    EXPECT_NE(needShort->lines.front(), "Loudest first, these need you:");

    // The list is alphabetical: api before core tools, though the sheet holds them the other way
    // round.
    EXPECT_EQ(ask("list them")->lines,
              std::vector<std::string>{"Not reviewed yet \u2014 not measured: api, core tools."});

    // Every line the route gives passes the line gate.
    for (const char* q : {"status of harbor", "what's new", "which projects need me", "list them", "latest finding"}) {
        const std::optional<Router::Answer> answer = ask(q);
        ASSERT_TRUE(answer) << q;
        for (const std::string& l : answer->lines)
            EXPECT_TRUE(IvuLocalBrain::passesEverywhere(l, sheet, std::nullopt, {"2"})) << l;
    }
}

TEST(IvuIntentRouter, OwnerAnswersWhetherTheCrewIsUnreadOrNotDrafted) {
    RouterFixture f;
    IvuFactSheet sheet = routerSheet();
    // Checks both a sheet with no crew facts and a crew that was never drafted.
    for (const std::optional<IvuCrewFacts>& crew :
         {std::optional<IvuCrewFacts>{}, std::optional(IvuCrewFacts{IvuCrewFacts::NotDrafted{}, {}, {}})}) {
        sheet.crew = crew;
        const auto answer = f.router.route("who owns it", sheet, IvuResponseLength::medium);
        ASSERT_TRUE(answer);
        // Either way the intent stays Owner rather than falling through.
        EXPECT_EQ(answer->intent, Router::Intent(Router::Owner{}));
        ASSERT_FALSE(answer->lines.empty());
        for (const std::string& l : answer->lines) EXPECT_TRUE(IvuLocalBrain::passesEverywhere(l, sheet)) << l;
    }
}

TEST(IvuIntentRouter, CapRewritesTheLastKeptLine) {
    RouterFixture f;
    const auto cap = [&](std::vector<IvuSaid> lines, IvuResponseLength length) {
        std::vector<std::string> out;
        for (const IvuSaid& s : f.router.cap(std::move(lines), length)) out.push_back(s.shown());
        return out;
    };
    using Lines = std::vector<std::string>;
    // The dropped line's not-measured mark is folded into the kept line, which loses its full
    // stop.
    EXPECT_EQ(cap({IvuSaid("harbor is new."), IvuSaid("lumen: not measured.")}, IvuResponseLength::short_),
              Lines{"harbor is new; others are not measured."});
    // Medium keeps all four lines untouched.
    EXPECT_EQ(
        cap({IvuSaid("a."), IvuSaid("b: not measured."), IvuSaid("c."), IvuSaid("d.")}, IvuResponseLength::medium),
        (Lines{"a.", "b: not measured.", "c.", "d."}));
    // A dropped line whose severity is lower than or equal to the kept one adds nothing.
    EXPECT_EQ(cap({IvuSaid("a CRITICAL."), IvuSaid("b HIGH.")}, IvuResponseLength::short_), Lines{"a CRITICAL."});
    // The dropped lines are summarised by MED, named as the highest among them.
    EXPECT_EQ(cap({IvuSaid("a."), IvuSaid("b MED."), IvuSaid("c MEDIUM.")}, IvuResponseLength::short_),
              Lines{"a; the highest severity among the others is MED."});
    EXPECT_EQ(cap({IvuSaid("a HIGH."), IvuSaid("b HIGH.")}, IvuResponseLength::short_), Lines{"a HIGH."});
    // Lower-case, mixed-case, hyphenated and underscored forms are not severity marks, so nothing
    // is folded in.
    EXPECT_EQ(cap({IvuSaid("a."), IvuSaid("b high, High, HIGH-RISK, HIGH_2.")}, IvuResponseLength::short_),
              Lines{"a."});
    // Both marks in one dropped line give a single clause naming each.
    EXPECT_EQ(cap({IvuSaid("a."), IvuSaid("(HIGH) Not Measured.")}, IvuResponseLength::short_),
              Lines{"a; others are not measured, and the highest severity among them is HIGH."});

    // sentences joins two parts with one space.
    EXPECT_EQ(Router::sentences(IvuSaid("Two projects are new."), IvuSaid("Want the list?")),
              IvuSaid("Two projects are new. Want the list?"));
    // After a full-width full stop the parts join with no space.
    EXPECT_EQ(Router::sentences(IvuSaid("新しい。"), IvuSaid("次")).shown(), "新しい。次");
    // A German second part makes the joined line German.
    EXPECT_EQ(Router::sentences(IvuSaid("A."), IvuSaid("B.", "Bee.", AppLocale::de)).locale(), AppLocale::de);
    // bare trims spaces and removes one trailing full stop, so "Wait..." keeps two.
    EXPECT_EQ(Router::bare(IvuSaid(" Done. ")), IvuSaid("Done"));
    EXPECT_EQ(Router::bare(IvuSaid("Wait...")), IvuSaid("Wait.."));
}

TEST(IvuIntentRouter, RowsAndHonestRows) {
    RouterFixture f;
    IvuFactSheet sheet = routerSheet();
    RouterTestProject noSeverity = routerProject("dock", HonestKind::completeWithFindings);
    // No max severity shows as UNVERIFIED rather than being left out.
    EXPECT_EQ(f.router.rowLine(noSeverity).english(), "dock: Complete with findings, highest severity UNVERIFIED.");
    RouterTestProject noWord = routerProject("shed", std::nullopt);
    // A project without a state word gets the not-watched row, even though it is marked watched.
    EXPECT_EQ(f.router.rowLine(noWord).english(), "shed is not watched, so its reviews are not measured here.");
    // Unknown names give no rows, and a repeated name gives one row.
    EXPECT_TRUE(f.router.honestRows({"nowhere"}, sheet, IvuResponseLength::long_).empty());
    EXPECT_EQ(f.router.honestRows({"lumen", "lumen"}, sheet, IvuResponseLength::long_),
              std::vector<std::string>{"lumen: Complete and clean."});
    // Words taken from a sheet finding pass; the other text, with its number and names the sheet
    // lacks, does not.
    EXPECT_FALSE(Router::plainWordsSafe("GPT wrote 99 lines in QEV", sheet));
    EXPECT_TRUE(Router::plainWordsSafe("Token refresh retries without a limit", sheet));
}

}  // namespace
}  // namespace ivukit
