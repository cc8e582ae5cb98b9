/*
 * Checks the home overview's three builders: the needs list made from project rows and decision
 * drift rows, the fleet's four health tiles, and the projects table's grouping, chips and labels.
 * Rows come from homeRow, which gives each project a root under /home/dev, a ~ display path and a
 * fixed review sentence, so need ids and sentences can be predicted. Expected texts come from the
 * shared localisation table instead of being spelled out, except where a literal string is itself
 * the rule under test. Table cases pass their description to each expectation so that a failure
 * names its case.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/overview/home/overview_fleet.h"
#include "qevkit/overview/home/overview_needs.h"
#include "qevkit/overview/home/overview_projects_table.h"
#include "support/overview/overview_fixture.h"

namespace {

using overviewtest::drift;
using qevkit::DecisionStatus;
using qevkit::DriftVerdict;
using qevkit::HonestState;
using qevkit::OverviewRow;
using qevkit::OverviewStanding;
using qevkit::OverviewTone;

// Fetches expected strings through the same shared localisation lookup the code under test uses,
// so assertions follow whatever table is active.
std::string homeText(std::string_view key, const qevkit::L10nArgs& args = {}) {
    return qevkit::L10n::shared().t(key, args);
}

// Builds a row whose root, name and display path all come from one name, so the ids that the needs
// builder forms from roots, such as "project:/home/dev/f", can be predicted in advance.
OverviewRow homeRow(std::string name, OverviewStanding standing, bool watched = true) {
    OverviewRow row;
    // The root must be built before name is moved into the row below, or it would be built from a
    // moved-from string.
    row.root = "/home/dev/" + name;
    row.name = std::move(name);
    // The display path is read from the row's own name, because the parameter has already been
    // moved out.
    row.displayPath = "~/" + row.name;
    row.watched = watched;
    row.standing = standing;
    // A fixed sentence that already ends in a period lets project need sentences come out as "f —
    // Sentence." and row labels avoid a doubled period.
    row.reviewSentence = "Sentence.";
    return row;
}

// Reduces needs to their ids so that a whole ordering can be compared in one expectation.
std::vector<std::string> needIds(const std::vector<qevkit::OverviewNeed>& needs) {
    std::vector<std::string> out;
    for (const auto& need : needs) out.push_back(need.id);
    return out;
}

// A fixed instant for the deferred, dismissed and superseded statuses; only its being fixed
// matters.
const qevkit::TimePoint kHomeTestTime{std::chrono::seconds{1'700'000'000}};

// Decision needs appear only when decisions were read and collapse by kind into at most one
// "decisions:drifted" and one "decisions:unverified" need, while each project gets its own
// "project:<root>" need.
TEST(OverviewNeedsTest, NeedsComeInTheirFiveGroupsAndOnlyFromWhatWasRead) {
    const auto findings = homeRow("f", OverviewStanding::of(HonestState::Kind::completeWithFindings));
    const auto unwatched = homeRow("u", OverviewStanding::notWatched(), false);
    const auto partial = homeRow("p", OverviewStanding::of(HonestState::Kind::partiallyReviewed));
    const auto never = homeRow("n", OverviewStanding::of(HonestState::Kind::neverOpened));
    struct Case {
        const char* what;
        std::vector<OverviewRow> rows;
        std::vector<qevkit::DriftRow> decisions;
        bool decisionsRead;
        std::vector<std::string> ids;
    };
    // Reading the last case: findings, then drifted decisions, then unwatched, then partial, then
    // unverified decisions, whatever order the input had; a never-opened row makes no need of its
    // own. Check failures, time-outs and missing repositories all count as unverified, and any
    // closed status or a holding verdict counts nowhere.
    const Case cases[] = {
        {"nothing, not read", {}, {}, false, {}},
        {"drifted but not read", {}, {drift("/r", DriftVerdict::drifted)}, false, {}},
        {"three drifted make one need",
         {},
         {drift("/r", DriftVerdict::drifted), drift("/r", DriftVerdict::drifted), drift("/r", DriftVerdict::drifted)},
         true,
         {"decisions:drifted"}},
        {"closed decisions count nowhere",
         {},
         {drift("/r", DriftVerdict::drifted, DecisionStatus::deferred("later", kHomeTestTime)),
          drift("/r", DriftVerdict::drifted, DecisionStatus::dismissed(kHomeTestTime)),
          drift("/r", DriftVerdict::timedOut, DecisionStatus::superseded("by d9", kHomeTestTime)),
          drift("/r", DriftVerdict::holding)},
         true,
         {}},
        {"timed out and repository missing are never checked",
         {},
         {drift("/r", DriftVerdict::timedOut), drift("/r", DriftVerdict::repoMissing)},
         true,
         {"decisions:unverified"}},
        {"five groups in order whatever the input order",
         {never, partial, unwatched, findings},
         {drift("/r", DriftVerdict::checkFailed), drift("/r", DriftVerdict::drifted)},
         true,
         {"project:/home/dev/f", "decisions:drifted", "project:/home/dev/u", "project:/home/dev/p",
          "decisions:unverified"}},
    };
    for (const auto& c : cases) {
        const auto needs = qevkit::OverviewNeeds::build(c.rows, c.decisions, c.decisionsRead);
        EXPECT_EQ(needIds(needs), c.ids) << c.what;
    }
    // Rebuilds the three-drifted case to look at its text: the overline is a fixed capitalised
    // word and the sentence carries the count 3 as a string argument.
    const auto drifted = qevkit::OverviewNeeds::build(
        {},
        {drift("/r", DriftVerdict::drifted), drift("/r", DriftVerdict::drifted), drift("/r", DriftVerdict::drifted)},
        true);
    EXPECT_EQ(drifted[0].overline, "DRIFTED");
    EXPECT_EQ(drifted[0].sentence, homeText("vl.overview.home.driftedSentence", {{"count", "3"}}));
    // A project need joins the row name and its review sentence with an em dash, and its action
    // opens the project by its root, not by its display path.
    const auto projectNeeds = qevkit::OverviewNeeds::build({findings}, {}, false);
    EXPECT_EQ(projectNeeds[0].sentence, "f — Sentence.");
    EXPECT_EQ(projectNeeds[0].action,
              (qevkit::OverviewNeed::Action{qevkit::OverviewNeed::Action::Kind::openProject, "/home/dev/f"}));
    // Counts only rows whose standing is never opened: two of the three here.
    EXPECT_EQ(qevkit::OverviewNeeds::neverOpened({never, never, findings}), 2);
}

// moreLine shows its first count as the "also waiting" text and its second as the never-opened
// count, joined by " · " when both are non-zero and leaving out any part that is zero. The footer
// and toggle also turn on the third flag even when both counts are zero.
TEST(OverviewNeedsTest, TheCardsFooterAndCalmLine) {
    using qevkit::OverviewNeeds::hasFooter;
    using qevkit::OverviewNeeds::hasToggle;
    using qevkit::OverviewNeeds::moreLine;
    EXPECT_FALSE(hasFooter(0, 0, false));
    EXPECT_EQ(moreLine(2, 3, false), homeText("vl.overview.home.alsoWaiting", {{"count", "2"}}) + " · " +
                                         homeText("vl.overview.home.neverOpenedCount", {{"count", "3"}}));
    EXPECT_TRUE(hasToggle(2, false));
    EXPECT_EQ(moreLine(0, 0, true), "");
    EXPECT_TRUE(hasFooter(0, 0, true));
    EXPECT_TRUE(hasToggle(0, true));
    EXPECT_EQ(moreLine(0, 1, false), homeText("vl.overview.home.neverOpenedCount", {{"count", "1"}}));
    EXPECT_FALSE(hasToggle(0, false));

    // Four default needs: collapsed, three are shown and one is counted as hidden; expanded, all
    // four are shown.
    std::vector<qevkit::OverviewNeed> four(4);
    EXPECT_EQ(qevkit::OverviewNeeds::shown(four, false).needs.size(), 3u);
    EXPECT_EQ(qevkit::OverviewNeeds::shown(four, false).hiddenCount, 1);
    EXPECT_EQ(qevkit::OverviewNeeds::shown(four, true).needs.size(), 4u);

    // calm returns nothing while any need exists. With zero needs it gives an observed line, or a
    // not-read-yet overline when its last flag is false.
    EXPECT_FALSE(qevkit::OverviewNeeds::calm(1, true, true));
    EXPECT_EQ(qevkit::OverviewNeeds::calm(0, true, true)->tone, OverviewTone::observed);
    EXPECT_EQ(qevkit::OverviewNeeds::calm(0, true, false)->overline, homeText("vl.overview.standing.notReadYet"));
}

// Every case must yield exactly four tiles in the order review, decisions, bylaw, live. A tile is
// marked unmeasured whenever its source wasn't read, and the bylaw tile is never measured at all.
TEST(OverviewFleetTest, TilesNeverGuessAFigure) {
    const auto clean = homeRow("c", OverviewStanding::of(HonestState::Kind::completeClean));
    const auto findings = homeRow("f", OverviewStanding::of(HonestState::Kind::completeWithFindings));
    const auto never = homeRow("n", OverviewStanding::of(HonestState::Kind::neverOpened));
    const auto unread = homeRow("u", OverviewStanding::notReadYet());
    const auto unwatched = homeRow("w", OverviewStanding::notWatched(), false);
    struct Case {
        const char* what;
        std::vector<OverviewRow> rows;
        std::vector<qevkit::DriftRow> decisions;
        bool decisionsRead;
        qevkit::OverviewLiveFigures live;
        qevkit::OverviewHealth review, decisionsTile, liveTile;
    };
    // Shared texts used by several expected tiles: the generic "not read yet" headline and the
    // line for an unread record.
    const std::string notReadYet = homeText("vl.overview.notReadYet");
    const std::string recordNotRead = homeText("vl.overview.home.recordNotReadYet");
    // Each helper fixes a tile's id and localised title so that a case only states tone, headline,
    // line and whether the figure was measured.
    auto reviewTile = [](OverviewTone tone, std::string headline, std::string line, bool measured) {
        return qevkit::OverviewHealth{"review", homeText("vl.overview.column.review"), tone, headline, line, measured};
    };
    auto decisionsTile = [](OverviewTone tone, std::string headline, std::string line, bool measured) {
        return qevkit::OverviewHealth{"decisions", homeText("vl.overview.column.decisions"), tone, headline, line,
                                      measured};
    };
    auto liveTile = [](OverviewTone tone, std::string headline, std::string line, bool measured) {
        return qevkit::OverviewHealth{"live", homeText("vl.overview.home.liveNow"), tone, headline, line, measured};
    };
    // Formats the review headline with the read and total counts as strings, as the localisation
    // arguments expect.
    auto readInFull = [](int read, int total) {
        return homeText("vl.overview.home.readInFull",
                        {{"read", std::to_string(read)}, {"total", std::to_string(total)}});
    };
    auto reviewLine = [](int partial, int never) {
        return homeText("vl.overview.home.reviewLine",
                        {{"partial", std::to_string(partial)}, {"never", std::to_string(never)}});
    };
    auto decisionsLine = [](int unverified, int holding) {
        return homeText("vl.overview.home.decisionsLine",
                        {{"unverified", std::to_string(unverified)}, {"holding", std::to_string(holding)}});
    };
    // In the third case, clean and findings rows count as read in full, giving 2 of 3 with one
    // never opened. The dismissed drift is ignored, and the time-out and holding rows give "none
    // drifted" with 1 unverified and 1 holding, in the unverified tone. In the first case there is
    // no watched project, which is reported as a measured, blocked state instead of an unread one.
    const Case cases[] = {
        {"nothing read at all",
         {unwatched},
         {},
         false,
         {0, 0, false},
         reviewTile(OverviewTone::blocked, homeText("vl.overview.home.noProjectWatched"),
                    homeText("vl.overview.home.watchOneToStart"), true),
         decisionsTile(OverviewTone::unverified, notReadYet, recordNotRead, false),
         liveTile(OverviewTone::unverified, notReadYet, homeText("vl.overview.home.liveNotReadYet"), false)},
        {"an unread record outweighs findings",
         {findings, unread},
         {},
         true,
         {0, 0, true},
         reviewTile(OverviewTone::unverified, notReadYet, recordNotRead, false),
         decisionsTile(OverviewTone::observed, homeText("vl.overview.home.noneDrifted"), decisionsLine(0, 0), true),
         liveTile(OverviewTone::unverified, homeText("vl.overview.home.liveCount", {{"count", "0"}}),
                  homeText("vl.overview.home.liveLine", {{"count", "0"}}), true)},
        {"clean, findings and never opened",
         {clean, findings, never},
         {drift("/r", DriftVerdict::timedOut), drift("/r", DriftVerdict::holding),
          drift("/r", DriftVerdict::drifted, DecisionStatus::dismissed(kHomeTestTime))},
         true,
         {2, 1, true},
         reviewTile(OverviewTone::blocked, readInFull(2, 3), reviewLine(0, 1), true),
         decisionsTile(OverviewTone::unverified, homeText("vl.overview.home.noneDrifted"), decisionsLine(1, 1), true),
         liveTile(OverviewTone::observed, homeText("vl.overview.home.liveCount", {{"count", "2"}}),
                  homeText("vl.overview.home.liveLine", {{"count", "1"}}), true)},
        {"all clean, one drifted",
         {clean, clean},
         {drift("/r", DriftVerdict::drifted)},
         true,
         {1, 1, true},
         reviewTile(OverviewTone::observed, readInFull(2, 2), reviewLine(0, 0), true),
         decisionsTile(OverviewTone::blocked, homeText("vl.overview.home.drifted", {{"count", "1"}}),
                       decisionsLine(0, 0), true),
         liveTile(OverviewTone::observed, homeText("vl.overview.home.liveCount", {{"count", "1"}}),
                  homeText("vl.overview.home.liveLine", {{"count", "1"}}), true)},
    };
    for (const auto& c : cases) {
        const auto tiles = qevkit::OverviewFleet::tiles(c.rows, c.decisions, c.decisionsRead, c.live);
        // An assertion rather than an expectation, so a shorter vector stops the case before the
        // indexing below runs past its end.
        ASSERT_EQ(tiles.size(), 4u);
        EXPECT_EQ(tiles[0], c.review) << c.what;
        EXPECT_EQ(tiles[1], c.decisionsTile) << c.what;
        // The bylaw tile is checked field by field, because only its id, headline and unmeasured
        // flag are pinned.
        EXPECT_EQ(tiles[2].id, "bylaw");
        EXPECT_EQ(tiles[2].headline, homeText("qev.honest.notMeasured"));
        EXPECT_FALSE(tiles[2].measured);
        EXPECT_EQ(tiles[3], c.liveTile) << c.what;
    }
}

// Seven unwatched rows and two without a review set up cover both table groups and exceed the chip
// limit.
TEST(OverviewProjectsTableTest, ChipsTableAndGroup) {
    std::vector<OverviewRow> rows;
    for (int i = 0; i < 7; ++i) rows.push_back(homeRow("t" + std::to_string(i), OverviewStanding::notWatched(), false));
    rows.push_back(homeRow("s0", OverviewStanding::noReviewSetUp(), false));
    rows.push_back(homeRow("s1", OverviewStanding::noReviewSetUp(), false));
    // split puts rows without a review set up into their own group and all others into the table:
    // 7 and 2 here.
    const auto groups = qevkit::OverviewProjectsTable::split(rows);
    EXPECT_EQ(groups.table.size(), 7u);
    EXPECT_EQ(groups.unset.size(), 2u);
    // Chips are capped at five, taken in input order from table rows (the fifth is t4), and rows
    // without a review set up never become chips.
    const auto chips = qevkit::OverviewProjectsTable::chips(rows);
    ASSERT_EQ(chips.size(), 5u);
    EXPECT_EQ(chips[4].name, "t4");
    // The toggle title counts all nine rows, including the two outside the table group.
    EXPECT_EQ(qevkit::OverviewProjectsTable::toggleTitle(rows.size(), false),
              homeText("vl.overview.home.allProjects", {{"count", "9"}}));
    EXPECT_TRUE(qevkit::OverviewProjectsTable::chips({rows[7], rows[8]}).empty());
    // An unwatched chip expands the table in place, while a watched row opens its project.
    EXPECT_EQ(qevkit::OverviewProjectsTable::chipAction(rows[0]), qevkit::OverviewProjectsTable::ChipAction::expand);
    EXPECT_EQ(qevkit::OverviewProjectsTable::chipAction(homeRow("w", OverviewStanding::notReadYet())),
              qevkit::OverviewProjectsTable::ChipAction::openProject);
    EXPECT_TRUE(qevkit::OverviewProjectsTable::dashed(rows[0]));
    EXPECT_FALSE(qevkit::OverviewProjectsTable::dashed(rows[7]));
    // Only a lowercase "drifted" inside a summary counts; a lone capitalised "Drifted" does not.
    EXPECT_TRUE(qevkit::OverviewProjectsTable::decisionsDrifted("2 drifted · 1 holding"));
    EXPECT_FALSE(qevkit::OverviewProjectsTable::decisionsDrifted("Drifted"));
    auto clean = homeRow("c", OverviewStanding::of(HonestState::Kind::completeClean));
    clean.decisions = "none recorded";
    clean.bylawReach = "not measured";
    clean.lastReview = "no review";
    // The label is name, standing, sentence, decisions, bylaw reach and last review, each ended by
    // exactly one period; the sentence's own period is not doubled.
    EXPECT_EQ(qevkit::OverviewProjectsTable::rowLabel(clean),
              "c. complete · clean. Sentence. Decisions: none recorded. Bylaw reach: not measured. Last review: no "
              "review.");
}

}  // namespace
