/*
 * Checks the radar source adapters that turn stores on disk into rows of a RadarIndex: markdown
 * files on the lane bus, seat-verdict JSON files, and session logs in the connectors spool. Each
 * test points an adapter at a folder under the test home and ingests once while nothing is there,
 * expecting noStore. It then writes files, ingests again, and checks the outcome, the row count
 * and the row fields it reads back through search. An unchanged second ingest reports skipped,
 * which depends on the fingerprint saved with the last run. A run that hits a failure saves no
 * fingerprint, so the next ingest runs in full again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/radar/adapters/radar_lane_bus_adapter.h"
#include "qevkit/radar/adapters/radar_qev_record_adapter.h"
#include "qevkit/radar/adapters/radar_seat_verdict_adapter.h"
#include "qevkit/radar/adapters/radar_session_adapter.h"
#include "qevkit/review/verdicts/qev_seat_verdict_codec.h"
#include "support/connectors/connectors_home.h"
#include "support/radar/radar_test_rows.h"

namespace {

namespace fs = std::filesystem;
using qevkit::RadarIndex;
using qevkit::RadarIngestOutcome;

// Fixed instant passed as "now" to every ingest, so outcomes and stored run times do not follow
// the wall clock.
const qevkit::TimePoint kSourcesNow{std::chrono::seconds{1'800'000'000}};

// The adapters get this home so they can shorten paths under it to a "~" form, which the
// projection check below shows for "/h".
std::string sourcesHome() { return testsupport::TestEnv::current().home; }

TEST(RadarSourcesTest, SupportShapes) {
    // A one-part fingerprint is the SHA-256 hex of the part followed by a 0x1f byte, so {"a","bc"}
    // and {"abc"} hash different bytes; an empty list hashes nothing at all.
    EXPECT_EQ(qevkit::RadarFingerprint::of({"abc"}), qevkit::sha256Hex(std::string("abc\x1f")));
    EXPECT_NE(qevkit::RadarFingerprint::of({"a", "bc"}), qevkit::RadarFingerprint::of({"abc"}));
    EXPECT_EQ(qevkit::RadarFingerprint::of({}), qevkit::sha256Hex(""));
    // A row ID is the hash of source, pointer and the word "row", joined by "|". Projection cuts a
    // 301-character value to 300 and swaps a leading home prefix for "~".
    EXPECT_EQ(qevkit::RadarAdapterSupport::rowID("lane_bus", "a/b.md"), qevkit::sha256Hex("lane_bus|a/b.md|row"));
    EXPECT_EQ(qevkit::RadarAdapterSupport::projection(std::string(301, 'x'), 300, "/h").size(), 300u);
    EXPECT_EQ(qevkit::RadarAdapterSupport::projection("/h/p/x", 300, "/h"), "~/p/x");
    EXPECT_FALSE(qevkit::RadarAdapterSupport::stamp(sourcesHome() + "/none"));
}

TEST(RadarSourcesTest, LaneBusMessages) {
    const std::string bus = qevkit::RadarLaneBusAdapter::defaultBusRoot(sourcesHome());
    const qevkit::RadarLaneBusAdapter adapter(bus, qevkit::ProjectDiscovery::live(), sourcesHome());
    RadarIndex index(testsupport::radarIndexPath());
    // With no bus folder the outcome is noStore. The call after it is still skipped, so even an
    // empty result is fingerprinted.
    EXPECT_EQ(adapter.ingest(index, kSourcesNow).outcome, RadarIngestOutcome::noStore());
    EXPECT_TRUE(adapter.ingest(index, kSourcesNow).skipped);

    // The layout covers a dated name with a heading after blank lines, files two and three folders
    // below a lane, a file at the bus root, files under bin and a hidden folder, and one
    // 300,000-byte file.
    testsupport::writeFile(bus + "/lane/20250102-0304-me-build-green.md", "\n\n## Build is green\nall fine");
    testsupport::writeFile(bus + "/lane/a/b/deep.md", "");
    testsupport::writeFile(bus + "/lane/a/b/c/too-deep.md", "x");
    testsupport::writeFile(bus + "/top.md", "plain");
    testsupport::writeFile(bus + "/bin/tool.md", "x");
    testsupport::writeFile(bus + "/.hidden/x.md", "x");
    testsupport::writeFile(bus + "/lane/big.md", std::string(300'000, 'x'));
    // Only the dated file, deep.md and top.md become rows. The oversized file makes the run
    // partial instead of read.
    const auto first = adapter.ingest(index, kSourcesNow);
    EXPECT_EQ(first.outcome, RadarIngestOutcome::partial("1/4"));
    EXPECT_EQ(first.rows, 3);

    // Once the big file is gone the run is a full read and gets a fingerprint, so the identical
    // run after it is skipped.
    fs::remove(bus + "/lane/big.md");
    EXPECT_EQ(adapter.ingest(index, kSourcesNow).outcome, RadarIngestOutcome::read());
    EXPECT_TRUE(adapter.ingest(index, kSourcesNow).skipped);

    // Each pointer is the file's path relative to the bus root, so the map finds each row by that
    // path.
    const auto hits = index.search({.limit = 10});
    std::map<std::string, qevkit::RadarRow> byPointer;
    for (const auto& hit : hits) byPointer[hit.row.pointer] = hit.row;
    // A leading digit stamp in the name gives recorded dating, and the title is the first heading
    // after the blank lines. The project is the first folder under the bus, and a root-level file
    // uses its own name as the project.
    const auto& stamped = byPointer.at("lane/20250102-0304-me-build-green.md");
    EXPECT_EQ(stamped.title, "Build is green");
    EXPECT_EQ(stamped.project, "lane");
    EXPECT_EQ(stamped.dating, qevkit::RadarDating::recorded);
    EXPECT_EQ(stamped.severity, qevkit::RadarSeverity::notRated);
    EXPECT_EQ(byPointer.at("top.md").project, "top.md");
    // deep.md is empty, so its title falls back to the file stem and its dating to the file's
    // modification time.
    EXPECT_EQ(byPointer.at("lane/a/b/deep.md").title, "deep");
    EXPECT_EQ(byPointer.at("lane/a/b/deep.md").dating, qevkit::RadarDating::fileModified);

    // A linked lane folder is a failure and keeps the fingerprint away.
    fs::create_directories(sourcesHome() + "/elsewhere");
    fs::create_symlink(sourcesHome() + "/elsewhere", bus + "/lane2");
    // The second link carries a non-markdown name. The outcome stays partial("1/4"), and lastRun
    // shows no fingerprint, so the following ingest runs again instead of skipping.
    fs::create_symlink(sourcesHome() + "/elsewhere", bus + "/notes.txt");
    EXPECT_EQ(adapter.ingest(index, kSourcesNow).outcome, RadarIngestOutcome::partial("1/4"));
    EXPECT_FALSE(index.lastRun("lane_bus", "lane-bus")->fingerprint);
    EXPECT_FALSE(adapter.ingest(index, kSourcesNow).skipped);
}

TEST(RadarSourcesTest, LaneBusTitles) {
    // The title is the first heading with text, trimmed; "# " alone is passed over. With no
    // heading it is the file stem minus a leading 20250102-0304- style stamp, with dashes turned
    // into spaces.
    EXPECT_EQ(qevkit::RadarLaneBusAdapter::title("# \n### Deploy  \n", "x.md"), "Deploy");
    EXPECT_EQ(qevkit::RadarLaneBusAdapter::title("no heading", "20250102-0304-build-green.md"), "build green");
    // "2025-01-02-" is not in the stamp form, so the whole stem stays, with spaces for dashes. A
    // name without a stamp on a missing path has no date at all.
    EXPECT_EQ(qevkit::RadarLaneBusAdapter::title("", "2025-01-02-note.md"), "2025 01 02 note");
    EXPECT_EQ(qevkit::RadarLaneBusAdapter::dating("2025-01-02-note.md", "/none").second, qevkit::RadarDating::undated);
}

// Every verdict gets the key "k1" and a time of the given Unix seconds. The codec result is
// dereferenced on the assumption that encoding succeeds.
void writeVerdict(const std::string& path, const std::string& review, const std::string& seat,
                  qevkit::QevSeatVerdictKind kind, long long seconds, std::optional<std::string> note = {}) {
    const auto verdict =
        qevkit::QevSeatVerdict::make(review, seat, "k1", kind, qevkit::TimePoint{std::chrono::seconds{seconds}}, note);
    testsupport::writeFile(path, *qevkit::QevSeatVerdictCodec::encode(verdict));
}

TEST(RadarSourcesTest, SeatVerdictsTakeTheirReviewsProject) {
    const std::string folder = testsupport::TestEnv::current().paths.supportFolder + "/qev-seat-verdicts-v1";
    const qevkit::RadarSeatVerdictAdapter adapter(folder, qevkit::ProjectDiscovery::live(), sourcesHome());
    RadarIndex index(testsupport::radarIndexPath());
    // A missing verdict folder gives noStore, just as a missing bus does.
    EXPECT_EQ(adapter.ingest(index, kSourcesNow).outcome, RadarIngestOutcome::noStore());

    // The two r1/zen verdicts share review, seat and key. Only one row comes out for them, and the
    // later one (retracted, at 200 seconds) supplies its body.
    writeVerdict(folder + "/a.json", "r1", "zen", qevkit::QevSeatVerdictKind::confirmed, 100);
    writeVerdict(folder + "/b.json", "r1", "zen", qevkit::QevSeatVerdictKind::retracted, 200, "not ours");
    writeVerdict(folder + "/c.json", "r2", "echo", qevkit::QevSeatVerdictKind::refuted, 100);
    // Besides the three valid files there is a hidden file, a non-JSON name and a folder named
    // like a verdict file. The folder is what turns the outcome into partial("1/4").
    testsupport::writeFile(folder + "/.hidden.json", "{}");
    testsupport::writeFile(folder + "/notes.txt", "{}");
    fs::create_directories(folder + "/x.json");
    // The pointer of this review-record row names review r1 under .qev/findings, so r1's verdict
    // row takes the project "Parser". The r2 verdict has no matching record and keeps an empty
    // project.
    auto record = testsupport::radarRow("rec", "finding", "root-1");
    record.pointer = ".qev/findings/r1.json#zen/0";
    record.project = "Parser";
    index.replaceRows("qev_record", "root-1", {record}, RadarIngestOutcome::read(), kSourcesNow);

    const auto report = adapter.ingest(index, kSourcesNow);
    EXPECT_EQ(report.outcome, RadarIngestOutcome::partial("1/4"));
    EXPECT_EQ(report.rows, 2);
    // Search order between the two rows is not fixed, so each one is picked out by its project.
    const auto rows = index.search({.sources = {qevkit::RadarSource::seatVerdict}});
    ASSERT_EQ(rows.size(), 2u);
    const auto& r1 = rows[0].row.project == "Parser" ? rows[0].row : rows[1].row;
    const auto& r2 = rows[0].row.project == "Parser" ? rows[1].row : rows[0].row;
    // The body is the upper-cased kind, then seat, review and the optional note, joined by middle
    // dots. The r2 body has no note part.
    EXPECT_EQ(r1.body, "RETRACTED \u00b7 zen \u00b7 r1 \u00b7 not ours");
    EXPECT_EQ(r1.pointer, "seat-verdicts/r1#zen/k1");
    EXPECT_FALSE(r1.sourceDigest.empty());
    EXPECT_EQ(r2.project, "");
    EXPECT_EQ(r2.body, "REFUTED \u00b7 echo \u00b7 r2");

    // One more review-record row changes the fingerprint, not a verdict file.
    fs::remove(folder + "/x.json");
    adapter.ingest(index, kSourcesNow);
    EXPECT_TRUE(adapter.ingest(index, kSourcesNow).skipped);
    index.replaceRows("qev_record", "root-2", {testsupport::radarRow("rec2", "more", "root-2")},
                      RadarIngestOutcome::read(), kSourcesNow);
    EXPECT_FALSE(adapter.ingest(index, kSourcesNow).skipped);
}

TEST(RadarSourcesTest, SessionsFromTheSpool) {
    // The fixture provides the spool folders the adapter reads under the support folder, and
    // makeIDE below adds one IDE folder to it.
    const connectorstest::ConnectorsHome spool;
    const std::string support = testsupport::TestEnv::current().paths.supportFolder;
    const qevkit::RadarSessionAdapter adapter(support, qevkit::ProjectDiscovery::live(), sourcesHome());
    RadarIndex index(testsupport::radarIndexPath());
    EXPECT_EQ(adapter.ingest(index, kSourcesNow).outcome, RadarIngestOutcome::noStore());
    EXPECT_TRUE(adapter.ingest(index, kSourcesNow).skipped);

    // All records sit one hour before now. The edit is five minutes later than the prompts.
    const auto at = kSourcesNow - std::chrono::hours{1};
    spool.makeIDE("claude-code");
    // The first prompt carries a cwd under home/p/parser, which supplies the last folder name in
    // the row title.
    spool.append(
        "claude-code", "s1.jsonl",
        connectorstest::spoolRecord("claude-code", "turn.prompt", at, R"(,"cwd":")" + sourcesHome() + R"(/p/parser")"));
    spool.append("claude-code", "s1.jsonl",
                 connectorstest::spoolRecord("claude-code", "file.edit", at + std::chrono::minutes{5},
                                             R"(,"path":")" + sourcesHome() + R"(/p/parser/a.c","tool":"Edit")"));
    spool.append("claude-code", "s1.jsonl", connectorstest::spoolRecord("claude-code", "turn.prompt", at));
    // Added: a log that is not JSON, a hidden log, a folder with a log's name, and a folder that
    // is not an IDE. The outcome becomes partial("1/3"), and only s1 produces a row.
    spool.append("claude-code", "bad.jsonl", "not json");
    spool.append("claude-code", ".hidden.jsonl", "x");
    fs::create_directories(spool.ideDir("claude-code") + "/dir.jsonl");
    fs::create_directories(spool.spool() + "/not-an-ide");

    const auto report = adapter.ingest(index, kSourcesNow);
    EXPECT_EQ(report.outcome, RadarIngestOutcome::partial("1/3"));
    const auto hits = index.search({});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].row.title, "Claude Code \u00b7 parser");
    // The body lists event counts by event name, then the edited path shortened to "~", then the
    // tool.
    EXPECT_EQ(hits[0].row.body, "file.edit 1 \u00b7 turn.prompt 2\n~/p/parser/a.c\nEdit");
    // occurredAt is the latest record time, the edit at +5 minutes, even though the file's last
    // line is an earlier prompt.
    EXPECT_EQ(hits[0].row.occurredAt, at + std::chrono::minutes{5});
    EXPECT_EQ(hits[0].row.pointer, "connectors/spool/claude-code/s1.jsonl");

    // Removing the folder that had the log's name makes the run a full read, and the repeat is
    // skipped.
    fs::remove(spool.ideDir("claude-code") + "/dir.jsonl");
    EXPECT_EQ(adapter.ingest(index, kSourcesNow).outcome, RadarIngestOutcome::read());
    EXPECT_TRUE(adapter.ingest(index, kSourcesNow).skipped);
}

}  // namespace
