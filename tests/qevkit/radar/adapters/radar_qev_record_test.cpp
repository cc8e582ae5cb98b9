/*
 * Tests RadarQevRecordAdapter, which reads review records in a project's .qev/findings folder into
 * radar rows, and RadarWatchRoots, which drives it over the roots listed in a shared watch list.
 * RecordTree writes record files with a "HOME" marker replaced by the test home, so stored paths
 * point inside it. Each finding becomes its own row, while a record without findings becomes a
 * single summary row. The later tests cover skipping unchanged roots, missing or linked stores,
 * and rows following changes to the watch list.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/radar/adapters/radar_qev_record_adapter.h"
#include "qevkit/radar/adapters/radar_watch_roots.h"
#include "support/radar/radar_test_rows.h"

namespace {

using qevkit::RadarIndex;
using qevkit::RadarIngestOutcome;
using qevkit::RadarQevRecordAdapter;
using qevkit::RadarReviewState;
using qevkit::RadarSeverity;

// Fixed time, so dating and finishedAt comparisons are exact.
const qevkit::TimePoint kRecordNow{std::chrono::seconds{1'800'000'000}};

// One member with three findings: a full one with line, a padded mixed-case domain and a disproof;
// one with an unknown severity; and one with neither severity nor file.
const char* kFindingRecord = R"({"created_at": "2025-01-02T03:04:05.678Z", "headline": "two things",
  "panel": {"complete": true},
  "members": {"zen": {"ran": true, "verdict": "FLAG", "findings": [
      {"severity": "high", "title": "Leaky", "detail": "it leaks", "file": "HOME/p/a.js", "line": 12,
       "domain": " Security\n", "disproof": "a guard"},
      {"severity": "odd", "title": "Docs", "detail": "typo", "file": "README.md"},
      {"title": "Nowhere", "detail": "no file"}]}}})";
// No findings; zen ran with verdict V, echo ran with none, and zizev did not run.
const char* kCleanRecord = R"({"created_at": "2025-01-02T03:04:05Z", "headline": "all good", "scope": "last-work",
  "trigger": {"event": "E"}, "panel": {"complete": true},
  "members": {"zen": {"ran": true, "verdict": "V", "findings": []}, "echo": {"ran": true, "findings": []},
              "zizev": {"ran": false, "findings": []}}})";
// No member ran and created_at holds a date only.
const char* kUnopenedRecord = R"({"created_at": "2025-01-02", "members": {"zen": {"ran": false, "findings": []}}})";
// The panel is incomplete, the severity is upper case and there is no created_at.
const char* kPartialRecord = R"({"panel": {"complete": false}, "members": {"zen": {"ran": true,
  "findings": [{"severity": "LOW", "title": "One", "detail": "d"}]}}})";

struct RecordTree {
    std::string home = testsupport::TestEnv::current().home;
    std::string root = home + "/p/alpha";
    std::string findings = root + "/.qev/findings";
    void write(const std::string& name, std::string bytes) const {
        // Replaces each "HOME" marker with the home path before writing.
        for (auto at = bytes.find("HOME"); at != std::string::npos; at = bytes.find("HOME")) bytes.replace(at, 4, home);
        testsupport::writeFile(findings + "/" + name, bytes);
    }
};

// Scans up to 1000 hits; when no row has the title, it records a failure and returns an empty row,
// so later expectations fail instead of crashing.
qevkit::RadarRow rowWithTitle(const RadarIndex& index, const std::string& title) {
    for (const auto& hit : index.search({.limit = 1000}))
        if (hit.row.title == title) return hit.row;
    ADD_FAILURE() << "no row " << title;
    return {};
}

TEST(RadarQevRecordTest, RecordsBecomeRowsAndUnreadOnesMakeThePartCount) {
    RecordTree tree;
    tree.write("qev_a.json", kFindingRecord);
    tree.write("qev_b.json", kCleanRecord);
    tree.write("qev_c.json", kUnopenedRecord);
    tree.write("qev_d.json", kPartialRecord);
    // A 5 MiB file of spaces; together with the outside symlink below, it yields no rows.
    tree.write("qev_e.json", std::string(5 * 1024 * 1024, ' '));
    testsupport::writeFile(tree.home + "/elsewhere.json", kCleanRecord);
    std::filesystem::create_symlink(tree.home + "/elsewhere.json", tree.findings + "/qev_f.json");

    RadarIndex index(testsupport::radarIndexPath());
    const RadarQevRecordAdapter adapter(qevkit::ProjectDiscovery::live(), tree.home);
    const auto report = adapter.ingestIfChanged(tree.root, "alpha", index, kRecordNow);
    // Rows tally 3 from a, plus one each from b, c and d, making 6. The two files yielding nothing
    // give partial "2/6" over six files.
    EXPECT_EQ(report.outcome, RadarIngestOutcome::partial("2/6"));
    EXPECT_EQ(report.rows, 6);
    // A partial run stores no fingerprint for the root.
    EXPECT_FALSE(index.lastRun("qev_record", RadarQevRecordAdapter::rootID(tree.root))->fingerprint);

    const auto leaky = rowWithTitle(index, "Leaky");
    // The recorded domain " Security\n" is trimmed and lower-cased, and its basis is kept as
    // recorded.
    EXPECT_EQ(leaky.category, "security");
    EXPECT_EQ(leaky.categoryBasis, qevkit::RadarCategoryBasis::recorded);
    EXPECT_EQ(leaky.severity, RadarSeverity::high);
    EXPECT_EQ(leaky.reviewState, RadarReviewState::completeWithFindings);
    // The pointer is the record path, then "#member/index", then the file with home shown as "~"
    // and ":line".
    EXPECT_EQ(leaky.pointer, ".qev/findings/qev_a.json#zen/0 ~/p/a.js:12");
    EXPECT_EQ(leaky.body, "it leaks\n\u00ac a guard\n~/p/a.js:12");
    // The row id uses "zen#0" where the pointer uses "zen/0".
    EXPECT_EQ(leaky.id, RadarQevRecordAdapter::rowID(RadarQevRecordAdapter::rootID(tree.root),
                                                     ".qev/findings/qev_a.json", "zen#0"));
    EXPECT_EQ(leaky.dating, qevkit::RadarDating::recorded);
    EXPECT_EQ(leaky.seat, "zen");
    const auto docs = rowWithTitle(index, "Docs");
    EXPECT_EQ(docs.category, "docs");
    // An unknown severity becomes unmeasured; a finding with no file and no domain is
    // "uncategorised" and its pointer has no location.
    EXPECT_EQ(docs.severity, RadarSeverity::unmeasured);
    EXPECT_EQ(rowWithTitle(index, "Nowhere").category, "uncategorised");
    EXPECT_EQ(rowWithTitle(index, "Nowhere").pointer, ".qev/findings/qev_a.json#zen/2");

    const auto clean = rowWithTitle(index, "all good");
    EXPECT_EQ(clean.reviewState, RadarReviewState::completeClean);
    EXPECT_EQ(clean.severity, RadarSeverity::info);
    EXPECT_EQ(clean.category, "review");
    EXPECT_EQ(clean.body, "last-work \u00b7 E \u00b7 echo \u00b7 zen V");
    // The unopened record has no headline, so its row has an empty title and is dated by the
    // file's modification time.
    const auto unopened = rowWithTitle(index, "");
    EXPECT_EQ(unopened.reviewState, RadarReviewState::neverOpened);
    EXPECT_EQ(unopened.severity, RadarSeverity::unmeasured);
    EXPECT_EQ(unopened.dating, qevkit::RadarDating::fileModified);
    EXPECT_EQ(rowWithTitle(index, "One").reviewState, RadarReviewState::partiallyReviewed);
}

// The first call uses a trailing slash and the second does not, yet both name the same root, so
// the second is skipped.
TEST(RadarQevRecordTest, AnUnchangedRootIsSkippedAndAChangedOneRead) {
    RecordTree tree;
    tree.write("qev_a.json", kFindingRecord);
    RadarIndex index(testsupport::radarIndexPath());
    const RadarQevRecordAdapter adapter(qevkit::ProjectDiscovery::live(), tree.home);
    const auto first = adapter.ingestIfChanged(tree.root + "/", "alpha", index, kRecordNow);
    EXPECT_EQ(first.outcome, RadarIngestOutcome::read());
    const auto second = adapter.ingestIfChanged(tree.root, "alpha", index, kRecordNow + std::chrono::hours{1});
    EXPECT_TRUE(second.skipped);
    // A skipped run still reports the rows already stored for the root.
    EXPECT_EQ(second.rows, 3);
    // finishedAt stays at the first time although the second call passed an hour later, showing
    // that skipping writes nothing.
    EXPECT_EQ(index.coverage().roots.at(0).finishedAt, kRecordNow);  // nothing written

    tree.write("qev_b.json", kCleanRecord);
    // Adding a record changes the root, so it is read again even at the same time, now giving 4
    // rows.
    const auto third = adapter.ingestIfChanged(tree.root, "alpha", index, kRecordNow);
    EXPECT_FALSE(third.skipped);
    EXPECT_EQ(third.rows, 4);
}

TEST(RadarQevRecordTest, MissingAndLinkedStores) {
    RecordTree tree;
    RadarIndex index(testsupport::radarIndexPath());
    const RadarQevRecordAdapter adapter(qevkit::ProjectDiscovery::live(), tree.home);
    std::filesystem::create_directories(tree.root);
    EXPECT_EQ(adapter.ingestIfChanged(tree.root, "alpha", index, kRecordNow).outcome, RadarIngestOutcome::noStore());
    // Unlike the decision adapter, a root with no store is skipped on the next unchanged call.
    EXPECT_TRUE(adapter.ingestIfChanged(tree.root, "alpha", index, kRecordNow).skipped);

    std::filesystem::create_directories(tree.home + "/other/.qev");
    // A .qev that is a symlink to a folder elsewhere is refused, with the path reported in "~"
    // form.
    std::filesystem::create_symlink(tree.home + "/other/.qev", tree.root + "/.qev");
    EXPECT_EQ(adapter.ingestIfChanged(tree.root, "alpha", index, kRecordNow).outcome,
              RadarIngestOutcome::refused("~/p/alpha/.qev"));
}

TEST(RadarQevRecordTest, WatchRootsFollowTheList) {
    const std::string home = testsupport::TestEnv::current().home;
    const std::string support = testsupport::TestEnv::current().paths.supportFolder;
    for (const char* name : {"a", "b"})
        testsupport::writeFile(home + "/p/" + name + "/.qev/findings/qev_1.json", kCleanRecord);
    const auto list = qevkit::SharedWatchList::inSupportFolder(support, home);
    // The list names p/b with a trailing slash before p/a.
    testsupport::writeFile(list.path(), R"({"version": 1, "roots": [")" + home + R"(/p/b/", ")" + home + R"(/p/a"]})");

    const auto reading = qevkit::RadarWatchRoots::reading(list);
    ASSERT_EQ(reading.roots.size(), 2u);
    // reading orders p/a first, drops the trailing slash and names each root after its last
    // folder.
    EXPECT_EQ(reading.roots[0], (qevkit::RadarWatchedRoot{home + "/p/a", "a"}));

    RadarIndex index(testsupport::radarIndexPath());
    const RadarQevRecordAdapter adapter(qevkit::ProjectDiscovery::live(), home);
    EXPECT_FALSE(qevkit::RadarWatchRoots::ingestQevRecords(reading, index, kRecordNow, adapter));
    // Each root's one clean record gives one row for its project.
    EXPECT_EQ(index.facets({}).byProject, (std::map<std::string, long long>{{"a", 1}, {"b", 1}}));

    // A root dropped from the list loses its rows; an unreadable list keeps them.
    testsupport::writeFile(list.path(), R"({"version": 1, "roots": [")" + home + R"(/p/a"]})");
    // p/b is no longer listed, so its rows are removed.
    qevkit::RadarWatchRoots::ingestQevRecords(qevkit::RadarWatchRoots::reading(list), index, kRecordNow, adapter);
    EXPECT_EQ(index.facets({}).byProject, (std::map<std::string, long long>{{"a", 1}}));
    testsupport::writeFile(list.path(), "[");
    const auto unreadable = qevkit::RadarWatchRoots::reading(list);
    EXPECT_EQ(unreadable.kind, qevkit::RadarWatchRootsReading::Kind::unreadable);
    // An unreadable list leaves the index as it was, one row.
    qevkit::RadarWatchRoots::ingestQevRecords(unreadable, index, kRecordNow, adapter);
    EXPECT_EQ(index.count(), 1);

    const qevkit::RadarWatchListAdapter listAdapter(list);
    // RadarWatchListAdapter reports the same unreadable list as unreadable, and as noStore once
    // the file is gone.
    EXPECT_EQ(listAdapter.ingest(index, kRecordNow).outcome.kind, RadarIngestOutcome::Kind::unreadable);
    std::filesystem::remove(list.path());
    EXPECT_EQ(listAdapter.ingest(index, kRecordNow).outcome, RadarIngestOutcome::noStore());
    // Reading a missing list clears every remaining row.
    qevkit::RadarWatchRoots::ingestQevRecords(qevkit::RadarWatchRoots::reading(list), index, kRecordNow, adapter);
    EXPECT_EQ(index.count(), 0);
}

}  // namespace
