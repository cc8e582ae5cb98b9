// The application's crew over real crew and company files in the test's
// home: the owner lines the review screens show, and which files a reveal
// lets through.
#include <gtest/gtest.h>

#include <QObject>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ivukit/crewboard/crew_board_test_support.h"
#include "support/test_clock.h"
#include "vantorel/screens/team/crew/vl_crew.h"
#include "vantorel/services/workers/worker_pool.h"

namespace {

using qevkit::crew::CrewSize;
using qevkit::crew::CrewStore;
using Pairs = std::vector<std::pair<std::string, const qevkit::QevFindingItem*>>;

struct CrewHome {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>(testsupport::kNow);
    std::vector<std::string> shown;
    std::unique_ptr<vantorel::VLCrew> crew;

    explicit CrewHome(bool drafted) {
        crewboardtest::writeProfile(true);
        if (drafted) saveCrew();
        crew = std::make_unique<vantorel::VLCrew>(crewboardtest::crewStore(), crewboardtest::profileStore(), clock,
                                                  [this](const std::string& path) { shown.push_back(path); });
    }
    static void saveCrew() {
        EXPECT_TRUE(crewboardtest::crewStore()
                        .save(crewboardtest::draftedCrew(CrewSize::ten), CrewStore::Writer::oracle, testsupport::kNow)
                        .has_value());
    }
    // What the crew's own routing says of these findings, in order.
    ivukit::CrewOwnerLineFaces expected(const std::vector<qevkit::QevFindingItem>& findings) const {
        return ivukit::CrewOwnerLine::faces(findings, crew->board().reading(), clock->now());
    }
};

const std::vector<qevkit::QevFindingItem>& crewLineFindings() {
    static const std::vector<qevkit::QevFindingItem> findings = {
        crewboardtest::finding("Token written to the log", "src/auth/session.ts", "high"),
        crewboardtest::finding("Stale cache header", "web/index.html", "low"),
        crewboardtest::finding("Weak hash for reset codes", "lib/hash.c", "high", "security")};
    return findings;
}

TEST(VLCrewOwnerLines, AsATableOverTheCrewFile) {
    const auto& f = crewLineFindings();
    struct Row {
        const char* name;
        bool drafted;
        Pairs pairs;
        // id -> index of the finding whose face it carries; empty: no lines.
        std::vector<std::pair<std::string, std::size_t>> lines;
    };
    const std::vector<Row> rows = {
        {"no crew file: no line at all", false, {{"a", &f[0]}, {"b", &f[1]}}, {}},
        {"a drafted crew owns every finding",
         true,
         {{"a", &f[0]}, {"b", &f[1]}, {"c", &f[2]}},
         {{"a", 0}, {"b", 1}, {"c", 2}}},
        {"an id given twice keeps the later face", true, {{"a", &f[0]}, {"a", &f[2]}}, {{"a", 2}}},
        {"a pair without its finding has no line", true, {{"a", &f[0]}, {"gone", nullptr}}, {{"a", 0}}},
        {"no findings asked: no lines", true, {}, {}},
    };
    for (const Row& row : rows) {
        std::filesystem::remove(crewboardtest::crewStore().path());
        CrewHome home(row.drafted);
        const auto faces = home.expected(f);
        const auto lines = home.crew->ownerLines(row.pairs);
        ASSERT_EQ(lines.size(), row.lines.size()) << row.name;
        for (const auto& [id, index] : row.lines) {
            ASSERT_TRUE(lines.contains(id)) << row.name << " " << id;
            ASSERT_TRUE(faces[index]) << row.name;
            const auto& line = lines.at(id);
            EXPECT_EQ(line.owner, faces[index]->owner) << row.name;
            EXPECT_EQ(line.route, faces[index]->route) << row.name;
            EXPECT_EQ(line.refused, faces[index]->refused) << row.name;
            EXPECT_FALSE(line.caveat) << row.name;
            EXPECT_FALSE(line.owner.empty()) << row.name;
        }
    }
}

TEST(VLCrewOwnerLines, TheLookupGoesThroughTheOneMemoAndFollowsAReload) {
    const auto& f = crewLineFindings();
    CrewHome home(false);
    const auto lookup = home.crew->ownerLookup();
    const Pairs pairs = {{"a", &f[0]}, {"b", &f[1]}};
    EXPECT_TRUE(lookup(pairs).empty());
    const std::size_t worded = home.crew->ownerLinesMemo().computed();
    EXPECT_TRUE(lookup(pairs).empty());
    EXPECT_EQ(home.crew->ownerLinesMemo().computed(), worded);  // remembered

    // The crew is drafted meanwhile: the lines come once the board reads again.
    CrewHome::saveCrew();
    EXPECT_TRUE(lookup(pairs).empty());
    home.crew->board().reload();
    EXPECT_EQ(lookup(pairs).size(), 2u);
}

// The application's crew is made without reading its files and reads them
// on the pool: until the reading lands its owner lines answer as for no
// crew, and its followers hear when it does.
TEST(VLCrewOwnerLines, AnUnreadCrewAnswersAsNoCrewUntilItsReadingLandsFromThePool) {
    const auto& f = crewLineFindings();
    CrewHome::saveCrew();
    crewboardtest::writeProfile(true);
    auto clock = std::make_shared<qevkit::ManualClock>(testsupport::kNow);
    vantorel::VLCrew crew(ivukit::CrewBoardModel::Unread{}, crewboardtest::crewStore(), crewboardtest::profileStore(),
                          clock, {});
    vantorel::WorkerPool pool(1);
    QObject receiver;
    int heard = 0;
    crew.followReading(&receiver, [&heard] { ++heard; });
    const auto lookup = crew.ownerLookup();
    const Pairs pairs = {{"a", &f[0]}, {"b", &f[1]}};
    bool done = false;
    crew.reloadOnPool(pool, &receiver, [&done] { done = true; });
    // Not read in the call: the GUI thread never opens the files.
    EXPECT_EQ(crew.board().reading().kind, CrewStore::Reading::Kind::absent);
    EXPECT_FALSE(crew.board().canDraft());
    EXPECT_TRUE(lookup(pairs).empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(crew.board().reading().kind, CrewStore::Reading::Kind::read);
    EXPECT_TRUE(crew.board().canDraft());
    EXPECT_EQ(lookup(pairs).size(), 2u);

    // A reading published on the GUI thread meanwhile is newer than the one
    // the pool makes: that one is dropped.
    done = false;
    const std::uint64_t before = crew.board().readings();
    crew.reloadOnPool(pool, &receiver, [&done] { done = true; });
    crew.board().reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_EQ(crew.board().readings(), before + 1);
}

TEST(VLCrewReveal, OnlyFilesOfTheCrewFolderReachTheFileManager) {
    CrewHome home(true);
    const std::string crewFile = crewboardtest::crewStore().path();
    const std::string folder = std::filesystem::path(crewFile).parent_path().string();
    home.crew->reveal(crewFile);
    home.crew->reveal(folder + "/../crew.json");
    home.crew->reveal(testsupport::TestEnv::current().home + "/.bashrc");
    home.crew->reveal(folder);
    ASSERT_EQ(home.shown.size(), 1u);
    EXPECT_EQ(home.shown[0], crewFile);
}

}  // namespace
