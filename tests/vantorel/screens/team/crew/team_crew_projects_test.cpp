// The crew lens's projects from the hub's reviews and watch roots: one per
// root, the newest record of each, reviewed roots by key, then the watched
// roots never reviewed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "vantorel/screens/team/crew/team_crew_projects.h"

namespace {

using HK = qevkit::HonestState::Kind;
// The home used to expand "~" in roots.
constexpr const char* kCrewProjectsHome = "/home/ada";

// The finding's file is derived from its title, so every finding in these tests is distinct.
qevkit::QevFindingItem crewProjectsFinding(const std::string& title) {
    qevkit::QevFindingItem item;
    item.severity = "high";
    item.title = title;
    item.file = "src/" + title + ".c";
    return item;
}

// A record of `root` made `minute` minutes in, its findings given to the
// named seats in the order given.
qevkit::QevReview crewProjectsRecord(std::string id, std::string root, int minute, std::string projectName = "Named",
                                     std::vector<std::pair<std::string, std::vector<std::string>>> seats = {}) {
    // createdAt counts minutes from the epoch, so a larger minute is a newer record.
    qevkit::QevReview review;
    review.id = std::move(id);
    review.repoRoot = std::move(root);
    review.projectName = std::move(projectName);
    review.createdAt = qevkit::TimePoint{std::chrono::minutes{minute}};
    // Each seat becomes a member that ran with a findings verdict, holding its titles in the order
    // given.
    for (auto& [seat, titles] : seats) {
        qevkit::QevMemberResult member;
        member.name = seat;
        member.ran = true;
        member.verdict = "findings";
        for (const auto& title : titles) member.findings.push_back(crewProjectsFinding(title));
        review.members.push_back(std::move(member));
    }
    return review;
}

std::vector<std::string> crewProjectNames(const std::vector<ivukit::CrewBoardProject>& projects) {
    std::vector<std::string> names;
    for (const auto& project : projects) names.push_back(project.name);
    return names;
}

// Absolute roots are lexically normalized (trailing "/", ".", doubled slashes, ".."), "~" is
// expanded, a relative root is left exactly as written even with "..", and both "" and "." give an
// empty key.
TEST(TeamCrewProjects, RootKeysAsTheLensComparesThem) {
    struct Row {
        const char* root;
        const char* key;
    };
    for (const Row& row : std::initializer_list<Row>{{"/src/alpha/", "/src/alpha"},
                                                     {"/src/alpha/.", "/src/alpha"},
                                                     {"/src//alpha", "/src/alpha"},
                                                     {"/src/x/../alpha", "/src/alpha"},
                                                     {"~/alpha", "/home/ada/alpha"},
                                                     {"~", "/home/ada"},
                                                     {"rel/../alpha", "rel/../alpha"},
                                                     {"", ""},
                                                     {".", ""}})
        EXPECT_EQ(vantorel::TeamCrewProjects::rootKey(row.root, kCrewProjectsHome), row.key) << row.root;
}

// Reviewed roots come sorted by key, so alpha precedes zeta whatever the record order; the watched
// roots follow in their own order, and "/src/zeta/" is dropped because it keys to a reviewed root.
TEST(TeamCrewProjects, ReviewedRootsByKeyThenWatchedRootsInTheirOrder) {
    const std::vector<qevkit::QevReview> reviews = {crewProjectsRecord("z", "/src/zeta", 1),
                                                    crewProjectsRecord("a", "/src/alpha", 1)};
    const auto projects =
        vantorel::TeamCrewProjects::of(reviews, {"/src/gamma", "/src/beta", "/src/zeta/"}, kCrewProjectsHome);
    // Names are the last path component, not the record's projectName "Named".
    EXPECT_EQ(crewProjectNames(projects), (std::vector<std::string>{"alpha", "zeta", "gamma", "beta"}));
    ASSERT_EQ(projects.size(), 4u);
    // A root that is watched but never reviewed is never opened and has no findings.
    EXPECT_EQ(projects[3].state, HK::neverOpened);
    EXPECT_TRUE(projects[3].findings.empty());
}

TEST(TeamCrewProjects, OneProjectPerRootTheNewestRecordOrTheFirstOnATie) {
    struct Row {
        const char* name;
        std::vector<qevkit::QevReview> reviews;
        std::vector<std::string> findings;  // the kept record's
    };
    // The last row lists seats zen, zizev, echo but expects zizev's, echo's, then zen's findings,
    // so the seats are put in a set order rather than the record's member order.
    const std::vector<Row> rows = {
        {"the later wins over a trailing separator",
         {crewProjectsRecord("old", "/src/alpha", 1, "A", {{"zizev", {"old"}}}),
          crewProjectsRecord("new", "/src/alpha/", 2, "A", {{"zizev", {"new"}}})},
         {"new"}},
        {"an older one listed later stays out",
         {crewProjectsRecord("new", "/src/alpha/.", 2, "A", {{"zizev", {"new"}}}),
          crewProjectsRecord("old", "/src/alpha", 1, "A", {{"zizev", {"old"}}})},
         {"new"}},
        {"on a tie the first listed stays",
         {crewProjectsRecord("first", "/src/alpha", 3, "A", {{"zizev", {"first"}}}),
          crewProjectsRecord("second", "/src/alpha/", 3, "A", {{"zizev", {"second"}}})},
         {"first"}},
        {"every seat's findings, run after run in seat order",
         {crewProjectsRecord("r", "/src/alpha", 1, "A", {{"zen", {"z1", "z2"}}, {"zizev", {"w1"}}, {"echo", {"e1"}}})},
         {"w1", "e1", "z1", "z2"}},
    };
    for (const Row& row : rows) {
        // No watch roots, so each row's reviews alone make the single project.
        const auto projects = vantorel::TeamCrewProjects::of(row.reviews, {}, kCrewProjectsHome);
        ASSERT_EQ(projects.size(), 1u) << row.name;
        EXPECT_EQ(projects[0].name, "alpha") << row.name;
        std::vector<std::string> titles;
        for (const auto& finding : projects[0].findings) titles.push_back(finding.title);
        EXPECT_EQ(titles, row.findings) << row.name;
    }
}

// Records with an empty root merge into one project named by the newest record's projectName
// (minute 5), and the "" watch root adds no second project.
TEST(TeamCrewProjects, RecordsWithoutARootAreOneProjectNamedByTheNewest) {
    const std::vector<qevkit::QevReview> reviews = {crewProjectsRecord("a", "", 1, "Older"),
                                                    crewProjectsRecord("b", "", 5, "Newest"),
                                                    crewProjectsRecord("c", "", 3, "Middle")};
    EXPECT_EQ(crewProjectNames(vantorel::TeamCrewProjects::of(reviews, {""}, kCrewProjectsHome)),
              (std::vector<std::string>{"Newest"}));
}

// Watch roots are deduplicated by key against the reviewed root and against each other, and "" and
// "." add nothing.
TEST(TeamCrewProjects, AWatchRootIsListedOnce) {
    const std::vector<qevkit::QevReview> reviews = {crewProjectsRecord("a", "~/src/alpha", 1)};
    const auto projects = vantorel::TeamCrewProjects::of(
        reviews, {"/home/ada/src/alpha/", "/src/beta", "/src/beta/.", "~/src/alpha", "", "."}, kCrewProjectsHome);
    EXPECT_EQ(crewProjectNames(projects), (std::vector<std::string>{"alpha", "beta"}));
}

TEST(TeamCrewProjects, NothingReviewedOrWatchedGivesNoProjects) {
    EXPECT_TRUE(vantorel::TeamCrewProjects::of({}, {}, kCrewProjectsHome).empty());
}

// The project's state is whatever HonestState::of gives for its kept record.
TEST(TeamCrewProjects, AProjectTakesItsRecordsHonestState) {
    auto clean = crewProjectsRecord("c", "/src/clean", 1);
    clean.panelComplete = true;
    const auto projects = vantorel::TeamCrewProjects::of({clean}, {}, kCrewProjectsHome);
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].state, qevkit::HonestState::of(clean).kind());
}

}  // namespace
