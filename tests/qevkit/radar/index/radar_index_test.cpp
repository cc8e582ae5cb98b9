#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "qevkit/radar/index/radar_index.h"
#include "support/file_mode.h"
#include "support/radar/radar_test_rows.h"

namespace {

using qevkit::RadarIndex;
using qevkit::RadarIngestOutcome;
using testsupport::radarIndexPath;
using testsupport::radarRow;
using testsupport::radarSql;
using testsupport::radarSqlValue;

const qevkit::TimePoint kIndexNow{std::chrono::seconds{1'800'000'000}};

std::string openFailure(const std::string& path) {
    try {
        RadarIndex index(path);
    } catch (const RadarIndex::IndexError& error) {
        return error.what();
    }
    return "opened";
}

TEST(RadarIndexTest, OpeningRefusesWhatIsNoPlainFile) {
    namespace fs = std::filesystem;
    const std::string folder = testsupport::TestEnv::current().root + "/open";
    fs::create_directories(folder);
    testsupport::writeFile(folder + "/target.sqlite", "");
    fs::create_symlink(folder + "/target.sqlite", folder + "/link.sqlite");
    fs::create_directories(folder + "/dir.sqlite");
    ASSERT_EQ(::mkfifo((folder + "/fifo.sqlite").c_str(), 0600), 0);

    struct Case {
        std::string path;
        std::string want;
    };
    const std::vector<Case> cases = {
        {folder + "/link.sqlite", "radar.index:symlink-refused"},
        {folder + "/dir.sqlite", "radar.index:open-failed:errno=" + std::to_string(EISDIR)},
        {folder + "/fifo.sqlite", "radar.index:not-a-regular-file"},
    };
    for (const auto& c : cases) EXPECT_EQ(openFailure(c.path), c.want) << c.path;
}

TEST(RadarIndexTest, OpeningMakesTheFilePrivate) {
    const std::string path = radarIndexPath();
    testsupport::writeFile(path, "");
    ::chmod(path.c_str(), 0644);
    RadarIndex index(path);
    EXPECT_EQ(testsupport::modeOf(path), 0600u);
    EXPECT_EQ(radarSqlValue(path, "PRAGMA user_version"), "2");
    EXPECT_EQ(radarSqlValue(path, "PRAGMA journal_mode"), "wal");
}

TEST(RadarIndexTest, AnEarlierSchemaIsEmptiedAndACurrentOneKept) {
    const std::string path = radarIndexPath();
    {
        RadarIndex index(path);
        index.replaceRows("qev_record", "r1", {radarRow("a", "kept")}, RadarIngestOutcome::read(), kIndexNow, "f");
    }
    {
        RadarIndex index(path);
        EXPECT_EQ(index.count(), 1);
    }
    // The earlier schema had no fingerprint column.
    ASSERT_EQ(radarSql(path, "ALTER TABLE ingest_runs DROP COLUMN fingerprint"), "");
    RadarIndex index(path);
    EXPECT_EQ(index.count(), 0);
    EXPECT_TRUE(index.coverage().roots.empty());
    EXPECT_EQ(radarSql(path, "INSERT INTO rows_fts(rows_fts) VALUES('integrity-check')"), "");
    index.replaceRows("qev_record", "r1", {radarRow("b", "again")}, RadarIngestOutcome::read(), kIndexNow, "g");
    EXPECT_EQ(index.lastRun("qev_record", "r1")->fingerprint, "g");
}

// The index is a copy of its sources: a file it cannot use is renamed
// beside itself, bytes untouched, and an empty one built in its place.
TEST(RadarIndexTest, ASpoiledOrUnknownIndexIsSetAsideAndRebuilt) {
    using Why = RadarIndex::SetAside::Why;
    const std::string path = radarIndexPath();
    std::string garbage;
    for (int i = 0; i < 9000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
    struct AsideCase {
        const char* name;
        std::function<void()> make;
        Why why;
    };
    const std::vector<AsideCase> cases = {
        {"garbage", [&] { testsupport::writeFile(path, garbage); }, Why::spoiled},
        {"unknownVersion",
         [&] {
             ASSERT_EQ(radarSql(path, "CREATE TABLE other (x TEXT); INSERT INTO other VALUES ('theirs');"
                                      "PRAGMA user_version = 999"),
                       "");
         },
         Why::unknownVersion},
        {"schemaPageSpoiled",
         [&] {
             { RadarIndex made(path); }
             std::string bytes = testsupport::readFile(path);
             ASSERT_GT(bytes.size(), 4096u);
             for (std::size_t i = 100; i < 4096; ++i) bytes[i] = garbage[i];
             testsupport::writeFile(path, bytes);
         },
         Why::spoiled},
    };
    for (const AsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        namespace fs = std::filesystem;
        fs::remove_all(fs::path(path).parent_path());
        fs::create_directories(fs::path(path).parent_path());
        c.make();
        const std::string before = testsupport::readFile(path);
        RadarIndex index(path);
        ASSERT_TRUE(index.setAside());
        EXPECT_EQ(index.setAside()->why, c.why);
        if (c.why == Why::unknownVersion) {
            EXPECT_EQ(index.setAside()->detail, "999");
        }
        EXPECT_EQ(index.setAside()->file, path + ".set-aside");
        EXPECT_EQ(testsupport::readFile(path + ".set-aside"), before);
        EXPECT_EQ(radarSqlValue(path, "PRAGMA user_version"), "2");
        EXPECT_EQ(index.count(), 0);
        index.replaceRows("qev_record", "r1", {radarRow("a", "rebuilt")}, RadarIngestOutcome::read(), kIndexNow, "f");
        EXPECT_EQ(index.count(), 1);
    }
    // The rebuilt index opens as it is; another spoiled one never overwrites
    // the first set aside.
    EXPECT_FALSE(RadarIndex(path).setAside());
    testsupport::writeFile(path, garbage);
    RadarIndex again(path);
    ASSERT_TRUE(again.setAside());
    EXPECT_EQ(again.setAside()->file, path + ".set-aside-2");
    EXPECT_EQ(testsupport::readFile(path + ".set-aside-2"), garbage);
    EXPECT_TRUE(std::filesystem::exists(path + ".set-aside"));
}

TEST(RadarIndexTest, ReplacingAScope) {
    const std::string path = radarIndexPath();
    RadarIndex index(path);
    // One id twice: one line, the later one, one full-text entry.
    index.replaceRows("qev_record", "r1", {radarRow("same", "first words"), radarRow("same", "second words")},
                      RadarIngestOutcome::read(), kIndexNow, "fp");
    EXPECT_EQ(index.count(), 1);
    EXPECT_EQ(radarSqlValue(path, "SELECT title FROM rows"), "second words");
    EXPECT_EQ(radarSql(path, "INSERT INTO rows_fts(rows_fts) VALUES('integrity-check')"), "");
    EXPECT_EQ(index.search({.query = "first"}).size(), 0u);
    EXPECT_EQ(index.search({.query = "second"}).size(), 1u);

    // The row moves to another scope.
    index.replaceRows("qev_record", "r2", {radarRow("same", "moved", "r2")}, RadarIngestOutcome::read(), kIndexNow);
    EXPECT_EQ(radarSqlValue(path, "SELECT root_id FROM rows WHERE id = 'same'"), "r2");
    EXPECT_EQ(radarSql(path, "INSERT INTO rows_fts(rows_fts) VALUES('integrity-check')"), "");

    // Caps and fingerprints by outcome.
    const std::string title301(301, 't');
    const std::string body4000(4000, 'b');
    auto row = radarRow("long", title301, "r3");
    row.body = body4000;
    index.replaceRows("qev_record", "r3", {row}, RadarIngestOutcome::partial("1/2"), kIndexNow, "ignored");
    EXPECT_EQ(radarSqlValue(path, "SELECT length(title) FROM rows WHERE id = 'long'"), "300");
    EXPECT_EQ(radarSqlValue(path, "SELECT length(body) FROM rows WHERE id = 'long'"), "4000");
    EXPECT_EQ(index.lastRun("qev_record", "r3"), (RadarIndex::LastRun{"partial", 1, std::nullopt}));

    index.replaceRows("qev_record", "r3", {}, RadarIngestOutcome::unreadable("x"), kIndexNow);
    const auto coverage = index.coverage();
    ASSERT_EQ(coverage.roots.size(), 3u);
    EXPECT_EQ(coverage.roots[2].outcome, "unreadable");
    EXPECT_EQ(coverage.roots[2].detail, "x");
    EXPECT_EQ(coverage.roots[2].rows, 0);
    EXPECT_EQ(index.count(), 1);
}

TEST(RadarIndexTest, SecretsNeverReachTheFile) {
    const std::string path = radarIndexPath();
    RadarIndex index(path);
    auto row = radarRow("s", "token ghp_abcdefghijklmnopqrstuvwxyz0123456789AB");
    index.replaceRows("qev_record", "r1", {row}, RadarIngestOutcome::read(), kIndexNow);
    EXPECT_EQ(radarSqlValue(path, "SELECT count(*) FROM rows WHERE title LIKE '%ghp_abc%'"), "0");
    EXPECT_NE(radarSqlValue(path, "SELECT title FROM rows").find("[REDACTED"), std::string::npos);
}

TEST(RadarIndexTest, AFailedInsertKeepsThePreviousScope) {
    const std::string path = radarIndexPath();
    RadarIndex index(path);
    index.replaceRows("qev_record", "r1", {radarRow("old", "old")}, RadarIngestOutcome::read(), kIndexNow, "f0");
    ASSERT_EQ(radarSql(path,
                       "CREATE TRIGGER planted BEFORE INSERT ON rows WHEN "
                       "(SELECT count(*) FROM rows WHERE root_id = 'r1') >= 2 "
                       "BEGIN SELECT RAISE(ABORT, 'planted'); END"),
              "");
    std::string failure;
    try {
        index.replaceRows("qev_record", "r1", {radarRow("n1", "a"), radarRow("n2", "b"), radarRow("n3", "c")},
                          RadarIngestOutcome::read(), kIndexNow, "f1");
    } catch (const RadarIndex::IndexError& error) {
        failure = error.what();
    }
    EXPECT_EQ(failure, "radar.index:insert:planted");
    EXPECT_EQ(radarSqlValue(path, "SELECT group_concat(id) FROM rows"), "old");
    EXPECT_EQ(index.lastRun("qev_record", "r1"), (RadarIndex::LastRun{"read", 1, "f0"}));
    // The index still writes afterwards.
    index.replaceRows("qev_record", "r9", {}, RadarIngestOutcome::noStore(), kIndexNow);
}

TEST(RadarIndexTest, RetainRootsDropsOnlyThatAdaptersOtherRoots) {
    RadarIndex index(radarIndexPath());
    index.replaceRows("qev_record", "r1", {radarRow("a", "a")}, RadarIngestOutcome::read(), kIndexNow);
    index.replaceRows("qev_record", "r2", {radarRow("b", "b", "r2")}, RadarIngestOutcome::read(), kIndexNow);
    index.replaceRows("lane_bus", "lane-bus", {radarRow("c", "c", "lane-bus")}, RadarIngestOutcome::read(), kIndexNow);
    index.retainRoots("qev_record", {"r1", "r2"});
    EXPECT_EQ(index.count(), 3);
    index.retainRoots("qev_record", {"r2"});
    EXPECT_EQ(index.count(), 2);
    index.retainRoots("qev_record", {});
    EXPECT_EQ(index.count(), 1);
    ASSERT_EQ(index.coverage().roots.size(), 1u);
    EXPECT_EQ(index.coverage().roots[0].adapter, "lane_bus");
}

TEST(RadarIndexTest, ErrorTexts) {
    EXPECT_STREQ(RadarIndex::IndexError::invalidLimit(0).what(), "radar.index:limit=0[1\u20261000]");
    EXPECT_EQ(RadarIndex::IndexError::sqlite("x"), RadarIndex::IndexError::sqlite("x"));
    EXPECT_TRUE(RadarIndex::fullTextSearchAvailable());
}

}  // namespace
