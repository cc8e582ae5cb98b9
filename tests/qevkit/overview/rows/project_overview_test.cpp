/*
 * Checks how project overview rows are ordered and described: each row's standing, the reading
 * sentence and primary action chosen from all rows, the summaries of decisions and last review,
 * home-relative display paths, and which project a record belongs to. Rows come from the fixture's
 * RowsCall, which forwards projects, records, decisions, waiting stores and read flags to the row
 * builder. Records belong to a root only when they sit directly in that root's ".qev/findings"
 * folder, after every spelling of the path has been standardised. The last test works on real
 * folders, including a symlink, under the test environment's root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/overview/rows/project_overview.h"
#include "support/overview/overview_fixture.h"
#include "support/test_env.h"

namespace {

using overviewtest::Kind;
using qevkit::HonestState;
using qevkit::OverviewPrimary;
using qevkit::OverviewStanding;
namespace ProjectOverview = qevkit::ProjectOverview;

// Looks up an expected text without arguments from the shared localisation table.
std::string rowText(std::string_view key) { return qevkit::L10n::shared().t(key); }

TEST(ProjectOverviewTest, RowsReadingAndPrimaryAcrossTheEdgeCases) {
    using overviewtest::project;
    using overviewtest::review;
    struct Case {
        const char* what;
        overviewtest::RowsCall call;
        std::vector<std::string> order;
        std::vector<OverviewStanding> standings;
        std::string readingKey;
        OverviewPrimary::Kind primary;
    };
    // Ordering and action rules these cases pin: unwatched folders come before watched ones, never
    // opened comes before clean, and partial comes before findings. Equal standings go by newest
    // record and then by name in plain byte order, so "Beta" precedes "zeta". The primary action
    // is add folder with no project, read record when records are unread, watch when any folder is
    // unwatched or lacks a review, run for never opened or partial, and open when all are clean.
    const Case cases[] = {
        {"no project", {}, {}, {}, "vl.overview.reading.noProject", OverviewPrimary::Kind::addFolder},
        {"records not read yet",
         {.discovered = {project("/home/dev/a", "a", true), project("/home/dev/b", "b", true)},
          .reviews = {review("r1", "/home/dev/a", 1, Kind::findings)},
          .reviewsRead = false},
         {"a", "b"},
         {OverviewStanding::notReadYet(), OverviewStanding::notReadYet()},
         "vl.overview.reading.notReadYet",
         OverviewPrimary::Kind::readRecord},
        {"an unwatched folder with a store sorts first and is watched first",
         {.discovered = {project("/home/dev/found", "found", true), project("/home/dev/store", "store", false)},
          .reviews = {review("r1", "/home/dev/found", 1, Kind::findings)}},
         {"store", "found"},
         {OverviewStanding::notWatched(), OverviewStanding::of(HonestState::Kind::completeWithFindings)},
         "vl.overview.reading.notWatched.one",
         OverviewPrimary::Kind::watch},
        {"ties go by newest record, then name with capitals first",
         {.discovered = {project("/home/dev/old", "old", true), project("/home/dev/new", "new", true),
                         project("/home/dev/zeta", "zeta", true), project("/home/dev/Beta", "Beta", true)},
          .reviews = {review("r1", "/home/dev/old", 1), review("r2", "/home/dev/new", 5)}},
         {"Beta", "zeta", "new", "old"},
         {OverviewStanding::of(HonestState::Kind::neverOpened), OverviewStanding::of(HonestState::Kind::neverOpened),
          OverviewStanding::of(HonestState::Kind::completeClean),
          OverviewStanding::of(HonestState::Kind::completeClean)},
         "vl.overview.reading.neverOpened.several",
         OverviewPrimary::Kind::run},
        {"roots spelled with .., ~ and a trailing slash",
         {.discovered = {project("~/x/../app/", "app", true)}, .reviews = {review("r1", "/home/dev/app", 1)}},
         {"app"},
         {OverviewStanding::of(HonestState::Kind::completeClean)},
         "vl.overview.reading.clean",
         OverviewPrimary::Kind::open},
        {"a record outside the findings folder counts for nobody",
         {.discovered = {project("/home/dev/app", "app", true)}, .reviews = {[] {
                                                                     // The same record moved into ".qev/other" no longer
                                                                     // belongs to the project, which therefore stays
                                                                     // never opened.
                                                                     auto r = review("r1", "/home/dev/app", 1,
                                                                                     Kind::findings);
                                                                     r.path = "/home/dev/app/.qev/other/r1.json";
                                                                     return r;
                                                                 }()}},
         {"app"},
         {OverviewStanding::of(HonestState::Kind::neverOpened)},
         "vl.overview.reading.neverOpened.one",
         OverviewPrimary::Kind::run},
        {"only projects without a review set up",
         {.discovered = {project("/home/dev/a", "a", false, false), project("/home/dev/b", "b", false, false)}},
         {"a", "b"},
         {OverviewStanding::noReviewSetUp(), OverviewStanding::noReviewSetUp()},
         "vl.overview.reading.noReviewSetUp",
         OverviewPrimary::Kind::watch},
        {"two not watched and one never opened",
         {.discovered = {project("/home/dev/a", "a", false), project("/home/dev/b", "b", false),
                         project("/home/dev/c", "c", true)}},
         {"a", "b", "c"},
         {OverviewStanding::notWatched(), OverviewStanding::notWatched(),
          OverviewStanding::of(HonestState::Kind::neverOpened)},
         "vl.overview.reading.notWatchedNeverOpened.severalOne",
         OverviewPrimary::Kind::watch},
        {"records waiting rank an unwatched folder first",
         {.discovered = {project("/home/dev/a", "a", false), project("/home/dev/b", "b", false)},
          .waiting = {"/home/dev/b"}},
         {"b", "a"},
         {OverviewStanding::notWatched(), OverviewStanding::notWatched()},
         "vl.overview.reading.notWatched.several",
         OverviewPrimary::Kind::watch},
        {"a partial review outweighs findings",
         {.discovered = {project("/home/dev/f", "f", true), project("/home/dev/p", "p", true)},
          .reviews = {review("r1", "/home/dev/f", 1, Kind::findings), review("r2", "/home/dev/p", 1, Kind::partial)}},
         {"p", "f"},
         {OverviewStanding::of(HonestState::Kind::partiallyReviewed),
          OverviewStanding::of(HonestState::Kind::completeWithFindings)},
         "vl.overview.reading.partial",
         OverviewPrimary::Kind::run},
    };
    for (const auto& c : cases) {
        const auto rows = c.call.rows();
        EXPECT_EQ(overviewtest::namesOf(rows), c.order) << c.what;
        // Bounded by both sizes so that a row-count mismatch is reported by the name check above,
        // not by indexing past either vector.
        for (std::size_t i = 0; i < rows.size() && i < c.standings.size(); ++i) {
            EXPECT_EQ(rows[i].standing, c.standings[i]) << c.what << " row " << i;
            // Bylaw reach is not measured on any row.
            EXPECT_EQ(rows[i].bylawReach, rowText("qev.honest.notMeasured")) << c.what;
        }
        const auto reading = ProjectOverview::reading(rows);
        // Compared by prefix, because the sentence may go on past the keyed text, for example with
        // names or counts.
        EXPECT_TRUE(reading.sentence.starts_with(rowText(c.readingKey))) << c.what << ": " << reading.sentence;
        EXPECT_EQ(ProjectOverview::primary(rows).kind, c.primary) << c.what;
    }
}

TEST(ProjectOverviewTest, RowTextsSayWhatIsNotKnown) {
    // Two decision spellings, "~/app/" and "/home/dev/app/../app", resolve to the app root, as
    // does the holding row; the elsewhere row belongs to no discovered project.
    overviewtest::RowsCall call{
        .discovered = {overviewtest::project("/home/dev/app", "app", true),
                       overviewtest::project("/home/dev/other", "other", false)},
        .decisions = {overviewtest::drift("~/app/", qevkit::DriftVerdict::drifted),
                      overviewtest::drift("/home/dev/app/../app", qevkit::DriftVerdict::drifted),
                      overviewtest::drift("/home/dev/app", qevkit::DriftVerdict::holding),
                      overviewtest::drift("/home/dev/elsewhere", qevkit::DriftVerdict::drifted)},
        .reviewsRead = false,
        .decisionsRead = false};
    auto rows = call.rows();
    ASSERT_EQ(rows.size(), 2u);
    // Row order isn't what this test checks, so the app row is picked by name.
    const auto& app = rows[1].name == "app" ? rows[1] : rows[0];
    EXPECT_EQ(app.lastReview, rowText("vl.overview.notReadYet"));
    EXPECT_EQ(app.decisions, rowText("vl.overview.notReadYet"));
    call.reviewsRead = true;
    call.decisionsRead = true;
    rows = call.rows();
    const auto& read = rows[1].name == "app" ? rows[1] : rows[0];
    EXPECT_EQ(read.lastReview, rowText("vl.overview.noReview"));
    // Once read, the two drifted spellings merge with the holding row into one summary for the app
    // root.
    EXPECT_EQ(read.decisions, "2 drifted · 1 holding");
    EXPECT_EQ(read.displayPath, "~/app");
    const auto& other = rows[1].name == "other" ? rows[1] : rows[0];
    // An unwatched project shows "not read" for decisions even after decisions were read, not
    // "none recorded".
    EXPECT_EQ(other.decisions, rowText("vl.overview.notRead"));
    // A root with no decision rows at all reads as "none recorded".
    EXPECT_EQ(ProjectOverview::decisionsSummary({}, "/home/dev/app", "/home/dev"), rowText("vl.overview.noneRecorded"));
}

TEST(ProjectOverviewTest, DisplayPathShortensOnlyTheHomeFolder) {
    struct Case {
        std::string path, home, shown;
    };
    // Home is shortened only at a whole path segment: a trailing slash on home still gives "~",
    // "/home/devo" stays whole, and an empty home leaves the path unchanged.
    const Case cases[] = {{"/home/dev", "/home/dev/", "~"},
                          {"/home/dev/src/app", "/home/dev", "~/src/app"},
                          {"/home/devo/x", "/home/dev", "/home/devo/x"},
                          {"/srv/app", "", "/srv/app"}};
    for (const auto& c : cases) EXPECT_EQ(ProjectOverview::displayPath(c.path, c.home), c.shown) << c.path;
}

TEST(ProjectOverviewTest, RecordRootFromEverySpellingOfTheRecordPath) {
    struct Case {
        std::string path, root;
    };
    // A record counts only directly inside "<root>/.qev/findings", after slashes, ".", "..", "~"
    // and a trailing slash are standardised; the root may be "/" itself. A subfolder, misspelt
    // folders, a ".." after findings, a bare file name or an empty path give an empty root.
    const Case cases[] = {{"/home/dev/app/.qev/findings/qev_1.json", "/home/dev/app"},
                          {"/home/dev//app/.qev/findings//qev_1.json", "/home/dev/app"},
                          {"/home/dev/./app/.qev/./findings/qev_1.json", "/home/dev/app"},
                          {"/home/dev/x/../app/.qev/findings/qev_1.json", "/home/dev/app"},
                          {"~/app/.qev/findings/qev_1.json", "/home/dev/app"},
                          {"/home/dev/app/.qev/findings/qev_1.json/", "/home/dev/app"},
                          {"/.qev/findings/qev_1.json", "/"},
                          {"/home/dev/app/.qev/findings/sub/qev_1.json", ""},
                          {"/home/dev/app/qev/findings/qev_1.json", ""},
                          {"/home/dev/app/.qev/finding/qev_1.json", ""},
                          {"/home/dev/app/.qev/findings/..", ""},
                          {"qev_1.json", ""},
                          {"", ""}};
    for (const auto& c : cases) {
        qevkit::QevReview review;
        review.path = c.path;
        EXPECT_EQ(ProjectOverview::recordRoot(review, "/home/dev"), c.root) << c.path;
    }
}

TEST(ProjectOverviewTest, RowsTakeTheNewestRecordOfEachRootHoweverItsPathIsSpelled) {
    using overviewtest::project;
    using overviewtest::review;
    auto spelled = [](qevkit::QevReview r, std::string path) {
        r.path = std::move(path);
        return r;
    };
    const std::set<std::string> none;
    const std::vector<qevkit::DiscoveredProject> discovered = {project("/home/dev/a", "a", true),
                                                               project("/home/dev/b", "b", true)};
    // For a, a2 is newest at time 3 even though its path uses "~". For b, b1 and b2 tie at time 4,
    // and b1 wins because it comes first.
    const std::vector<qevkit::QevReview> reviews = {
        review("a1", "/home/dev/a", 1), spelled(review("a2", "/home/dev/a", 3), "~/a/.qev/findings/a2.json"),
        review("a3", "/home/dev/a", 2), review("b1", "/home/dev/b", 4),
        // The same time as b1, read later: the first read wins.
        spelled(review("b2", "/home/dev/b", 4), "/home/dev//b/.qev/findings/b2.json")};
    const auto rows = ProjectOverview::rows({discovered, reviews, {}, "/home/dev", "UTC", {}, true, true, none});
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) EXPECT_EQ(row.newestReviewID, row.name == "a" ? "a2" : "b1") << row.name;
}

TEST(ProjectOverviewTest, RecordsWaitingListsOnlyUnwatchedStoresHoldingRecords) {
    // Creates real store folders under the test environment's root, since recordsWaiting looks at
    // what is on disk.
    const std::string root = testsupport::TestEnv::current().root;
    // Makes "<name>/.qev/findings", writes one record file when asked, and returns an unwatched
    // project whose root has a trailing slash.
    auto store = [&](const std::string& name, bool withRecord) {
        std::filesystem::create_directories(root + "/" + name + "/.qev/findings");
        if (withRecord) testsupport::writeFile(root + "/" + name + "/.qev/findings/qev_1.json", "{}");
        return overviewtest::project(root + "/" + name + "/", name, false);
    };
    std::vector<qevkit::DiscoveredProject> discovered = {store("full", true), store("empty", false)};
    std::filesystem::create_directories(root + "/linked/.qev");
    // "linked" reaches full's findings only through a directory symlink.
    std::filesystem::create_directory_symlink(root + "/full/.qev/findings", root + "/linked/.qev/findings");
    discovered.push_back(overviewtest::project(root + "/linked", "linked", false));
    auto watched = store("watched", true);
    watched.watched = true;
    discovered.push_back(watched);
    // Only "full" is listed, under its standardised root without the trailing slash. The empty
    // store, the store reached through a symlink and the watched store are all left out.
    EXPECT_EQ(ProjectOverview::recordsWaiting(discovered, qevkit::ProjectDiscovery::live(), "/home/dev"),
              std::set<std::string>{root + "/full"});
}

}  // namespace
