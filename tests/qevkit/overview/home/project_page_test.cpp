/*
 * Checks the project page's reading, ledger, subtitle and decisions list, and the overview
 * screen's project opening and live-session figures. Project roots and record or decision roots
 * are spelled in different ways, with "..", "~" and trailing slashes, and must still match once
 * standardised against the fixture's home folder.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/overview/home/project_page.h"
#include "support/overview/overview_fixture.h"

namespace {

using overviewtest::Kind;
using qevkit::HonestState;
using qevkit::OverviewStanding;
namespace ProjectPage = qevkit::ProjectPage;

// Fetches expected page texts through the shared localisation lookup used by the code under test.
std::string pageText(std::string_view key, const qevkit::L10nArgs& args = {}) {
    return qevkit::L10n::shared().t(key, args);
}

TEST(ProjectPageTest, ReadingFollowsTheNewestRecordOfTheStandardisedRoot) {
    // This root, with ".." and a trailing slash, must standardise to /home/dev/app to match the
    // reviews below.
    const auto watched = overviewtest::project("/home/dev/x/../app/", "app", true);
    const auto unwatched = overviewtest::project("/home/dev/app", "app", false);
    // Two records share the newest time 5, with the clean one listed first; the older partial one
    // and the one under another root must not decide the reading.
    const std::vector<qevkit::QevReview> reviews = {
        overviewtest::review("first", "/home/dev/app", 5, Kind::clean),
        overviewtest::review("same-time", "/home/dev/app", 5, Kind::findings),
        overviewtest::review("older", "/home/dev/app", 1, Kind::partial),
        overviewtest::review("elsewhere", "/home/dev/other", 9, Kind::findings)};
    struct Case {
        const char* what;
        qevkit::DiscoveredProject project;
        std::vector<qevkit::QevReview> reviews;
        bool read;
        std::string overline;
        std::string sentence;
        OverviewStanding standing;
    };
    // Unwatched wins over records, unread wins over records, no record gives never opened, and of
    // two equally new records the first listed wins; a clean reading also adds the note that an
    // absence says nothing.
    const Case cases[] = {
        {"not watched", unwatched, reviews, true, pageText("vl.project.notWatchedOverline"),
         pageText("vl.project.notWatchedSentence"), OverviewStanding::notWatched()},
        {"not read yet", watched, reviews, false, pageText("vl.project.notReadYetOverline"),
         pageText("vl.project.notReadYetSentence"), OverviewStanding::notReadYet()},
        {"no record",
         watched,
         {},
         true,
         pageText("vl.project.newestEntryOverline",
                  {{"state", qevkit::FindingsLedger::overline(HonestState::Kind::neverOpened)}}),
         pageText("vl.project.reading.none"),
         OverviewStanding::of(HonestState::Kind::neverOpened)},
        {"of equal times the first wins", watched, reviews, true,
         pageText("vl.project.newestEntryOverline",
                  {{"state", qevkit::FindingsLedger::overline(HonestState::Kind::completeClean)}}),
         pageText("vl.project.reading.clean") + " " + pageText("qev.honest.absenceSaysNothing"),
         OverviewStanding::of(HonestState::Kind::completeClean)},
    };
    for (const auto& c : cases) {
        const auto reading = ProjectPage::reading(c.project, c.reviews, c.read, overviewtest::kHome);
        EXPECT_EQ(reading.overline, c.overline) << c.what;
        EXPECT_EQ(reading.sentence, c.sentence) << c.what;
        EXPECT_EQ(reading.standing, c.standing) << c.what;
    }
    // The ledger holds the three records of this root and leaves out the one elsewhere; it is
    // empty when records were not read or the project is not watched.
    const auto entries = ProjectPage::ledger(watched, reviews, {}, true, overviewtest::kHome);
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_TRUE(ProjectPage::ledger(watched, reviews, {}, false, overviewtest::kHome).empty());
    EXPECT_TRUE(ProjectPage::ledger(unwatched, reviews, {}, true, overviewtest::kHome).empty());
    EXPECT_EQ(ProjectPage::subtitle(unwatched, overviewtest::kHome),
              pageText("vl.project.subtitleNotWatched", {{"path", "~/app"}}));
}

TEST(ProjectPageTest, DecisionsAndTheOpenProject) {
    const auto app = overviewtest::project("/home/dev/app", "app", false);
    // "~/app/" and "/home/dev/app" both standardise to the project root, while "/home/dev/apps"
    // shares only a text prefix and is left out, so two rows remain.
    const auto decisions =
        ProjectPage::decisions(app,
                               {overviewtest::drift("~/app/", qevkit::DriftVerdict::holding),
                                overviewtest::drift("/home/dev/app", qevkit::DriftVerdict::drifted),
                                overviewtest::drift("/home/dev/apps", qevkit::DriftVerdict::drifted)},
                               overviewtest::kHome);
    ASSERT_EQ(decisions.size(), 2u);
    const auto grouped = qevkit::DriftBoard::grouped(decisions);
    ASSERT_EQ(grouped.size(), 2u);
    // Grouping puts drifted decisions ahead of holding ones.
    EXPECT_EQ(grouped[0].first, qevkit::DriftGroup::drifted);
    EXPECT_EQ(ProjectPage::noDecisionLine(app), pageText("vl.project.decisionsNotRead"));

    qevkit::OverviewSnapshot snapshot;
    // The discovered root carries a trailing slash, yet only the selection spelled without one
    // opens it, and no selection opens nothing.
    snapshot.discovered = {overviewtest::project("/home/dev/app/", "app", true)};
    using qevkit::OverviewScreen::openProject;
    EXPECT_FALSE(openProject(snapshot, std::nullopt, overviewtest::kHome));
    EXPECT_FALSE(openProject(snapshot, "/home/dev/app/", overviewtest::kHome));
    EXPECT_TRUE(openProject(snapshot, "/home/dev/app", overviewtest::kHome));

    // Two active sessions share root /a and the third is inactive, so the figures count 2 active
    // sessions across 1 distinct project.
    std::vector<qevkit::LiveSession> sessions(3);
    sessions[0].isActive = true;
    sessions[0].gitRoot = "/a";
    sessions[1].isActive = true;
    sessions[1].gitRoot = "/a";
    sessions[2].gitRoot = "/b";
    const auto figures = qevkit::OverviewScreen::liveFigures(sessions, true);
    EXPECT_EQ(figures.active, 2);
    EXPECT_EQ(figures.projects, 1);
}

}  // namespace
