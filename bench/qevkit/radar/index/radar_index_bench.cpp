// The radar index over 1,000,000 rows (100 scopes of 10,000). Ingest through
// replaceRows is measured against raw SQLite inserts of the same rows into
// the same schema and triggers (one prepared statement and one transaction
// per scope) in the same run, with the admission step's share, and against
// the same rows' texts inserted into a bare FTS5 table (aim: 3x). The queries
// (a two-term match with limit 200, newest first without a match, facets
// under a filter, coverage) are each measured against the same SQL run
// directly through SQLite.
//   VANTOREL_RADAR_BENCH_ROWS  rows in all (default 1,000,000)
//   VANTOREL_RADAR_BENCH_DIR   parent folder (default /tmp)
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "qevkit/history/records/user_characters.h"
#include "qevkit/radar/index/radar_index.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;
// Rows are split into 100 scopes, one root each, and each scope is replaced as a unit.
constexpr int kRadarScopes = 100;

double radarMillisSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// strtoul returns 0 for text that is not a number; perScope then falls back to 1 through the max
// in the corpus.
std::size_t radarBenchRows() {
    const char* text = std::getenv("VANTOREL_RADAR_BENCH_ROWS");
    return text ? std::strtoul(text, nullptr, 10) : 1'000'000;
}

// Sixteen words; titles and bodies pick from them by different divisions of the row number, so
// word pairs recur and a two-term match has many hits.
const char* const kRadarWords[] = {"auth", "token",  "refresh", "parser",  "config", "cache",     "index", "race",
                                   "leak", "buffer", "retry",   "timeout", "schema", "migration", "lock",  "queue"};

std::vector<qevkit::RadarRow> radarScopeRows(int scope, std::size_t count) {
    std::vector<qevkit::RadarRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        qevkit::RadarRow row;
        // Ids stay unique across scopes, for example s3-17 for row 17 of scope 3.
        row.id = "s" + std::to_string(scope) + "-" + std::to_string(i);
        row.source = qevkit::RadarSource::qevRecord;
        row.rootID = "root-" + std::to_string(scope);
        // scope % 20 folds the 100 scopes into 20 project names, five scopes to each.
        row.project = "project-" + std::to_string(scope % 20);
        // Eight rows in a row share one record file and differ only in the fragment: i = 17 gives
        // .qev/findings/qev_2.json#zen/1.
        row.pointer = ".qev/findings/qev_" + std::to_string(i / 8) + ".json#zen/" + std::to_string(i % 8);
        row.category = i % 3 == 0 ? "code" : i % 3 == 1 ? "tests" : "config";
        row.categoryBasis = qevkit::RadarCategoryBasis::derived;
        // Severity cycles by i % 6 through the first six entries of kAllRadarSeverities.
        row.severity = qevkit::kAllRadarSeverities[i % 6];
        row.reviewState = qevkit::RadarReviewState::completeWithFindings;
        // Rows are 37 seconds apart in order of i, so within a scope newest-first is the reverse
        // of row order.
        row.occurredAt = qevkit::TimePoint{std::chrono::seconds{1'700'000'000 + static_cast<long long>(i) * 37}};
        row.dating = qevkit::RadarDating::recorded;
        row.seat = "zen";
        // i = 33 gives "token refresh in module 33": 33 % 16 = 1, (33 / 16) % 16 = 2, and 33 % 997
        // = 33.
        row.title = std::string(kRadarWords[i % 16]) + " " + kRadarWords[(i / 16) % 16] + " in module " +
                    std::to_string(i % 997);
        row.body = "The " + std::string(kRadarWords[(i / 3) % 16]) + " path may fail when the " +
                   kRadarWords[(i / 7) % 16] + " is stale; evidence at line " + std::to_string(i % 400);
        // The same 64-character digest goes on every row.
        row.sourceDigest = std::string(64, 'a');
        rows.push_back(std::move(row));
    }
    return rows;
}

// One corpus shared by every benchmark here: a temporary folder, the index file, a separate raw
// SQLite file and the rows per scope.
struct RadarBenchCorpus {
    std::string folder;
    std::string indexPath;
    std::string rawPath;
    std::size_t perScope = 0;
    std::unique_ptr<qevkit::RadarIndex> index;

    RadarBenchCorpus() {
        const char* parent = std::getenv("VANTOREL_RADAR_BENCH_DIR");
        std::string pattern = std::string(parent ? parent : "/tmp") + "/vantorel-radar-bench-XXXXXX";
        folder = ::mkdtemp(pattern.data());
        indexPath = folder + "/radar-index.sqlite";
        // The raw database sits in its own subfolder, so each ingest iteration can delete and
        // recreate it without touching the index.
        rawPath = folder + "/raw/radar-index.sqlite";
        // 1,000,000 / 100 gives 10,000 rows a scope; integer division drops any remainder, which
        // is why the rows counter uses perScope times 100.
        perScope = std::max<std::size_t>(1, radarBenchRows() / kRadarScopes);
        index = std::make_unique<qevkit::RadarIndex>(indexPath);
    }
    // The index is closed before the folder holding its file is removed.
    ~RadarBenchCorpus() {
        index.reset();
        std::error_code error;
        fs::remove_all(folder, error);
    }
    // A function-local static: built on first use by whichever benchmark runs first and removed at
    // exit.
    static RadarBenchCorpus& shared() {
        static RadarBenchCorpus corpus;
        return corpus;
    }
};

// The result code is ignored.
void radarExec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The raw form of one scope: delete, then one prepared insert per row, in one
// transaction, with no admission step.
void radarRawScope(sqlite3* db, const std::string& rootID, const std::vector<qevkit::RadarRow>& rows) {
    // BEGIN IMMEDIATE takes the write lock at the start rather than at the first write.
    radarExec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* remove = nullptr;
    // Deletes the scope's earlier rows, as a replacement does; on the freshly recreated raw file
    // there is nothing to delete.
    sqlite3_prepare_v2(db, "DELETE FROM rows WHERE adapter = ? AND root_id = ?", -1, &remove, nullptr);
    sqlite3_bind_text(remove, 1, "qev_record", -1, SQLITE_STATIC);
    sqlite3_bind_text(remove, 2, rootID.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(remove);
    sqlite3_finalize(remove);
    sqlite3_stmt* insert = nullptr;
    // All 19 columns are bound by position, in the order listed here.
    sqlite3_prepare_v2(db,
                       "INSERT OR REPLACE INTO rows (id, source, adapter, root_id, project, pointer, category, "
                       "category_basis, severity, review_state, occurred_at, day, dating, seat, title, body, trust, "
                       "source_digest, indexed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (const auto& row : rows) {
        sqlite3_reset(insert);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which the calls below need because many of
        // their arguments are temporary strings.
        const auto text = [&](int at, const std::string& value) {
            sqlite3_bind_text(insert, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        };
        text(1, row.id);
        text(2, std::string(qevkit::RadarWords::raw(row.source)));
        text(3, "qev_record");
        text(4, row.rootID);
        text(5, row.project);
        text(6, row.pointer);
        text(7, row.category);
        text(8, std::string(qevkit::RadarWords::raw(row.categoryBasis)));
        text(9, std::string(qevkit::RadarWords::raw(row.severity)));
        text(10, std::string(qevkit::RadarWords::raw(row.reviewState)));
        // occurred_at is stored as seconds, as a double; every generated row has occurredAt set.
        sqlite3_bind_double(insert, 11, std::chrono::duration<double>(row.occurredAt->time_since_epoch()).count());
        sqlite3_bind_int64(insert, 12, *row.day());
        text(13, std::string(qevkit::RadarWords::raw(row.dating)));
        text(14, *row.seat);
        text(15, row.title);
        text(16, row.body);
        text(17, std::string(qevkit::RadarWords::raw(row.trust)));
        text(18, row.sourceDigest);
        // One fixed indexed_at value for every row.
        sqlite3_bind_double(insert, 19, 1.8e9);
        sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
    radarExec(db, "COMMIT");
}

// The same rows' searchable texts into a bare FTS5 table, one transaction
// per scope: what the full-text index alone costs.
void radarBareFtsScope(sqlite3* db, const std::vector<qevkit::RadarRow>& rows) {
    radarExec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO bare(title, body, pointer, project) VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
    for (const auto& row : rows) {
        sqlite3_reset(insert);
        int at = 0;
        // Binds the four texts in the same order as the bare table's columns: title, body,
        // pointer, project.
        for (const std::string* text : {&row.title, &row.body, &row.pointer, &row.project})
            sqlite3_bind_text(insert, ++at, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
    radarExec(db, "COMMIT");
}

// What the admission step does to each row's texts, alone.
void radarAdmitAlone(const std::vector<qevkit::RadarRow>& rows) {
    // Five texts per row pass through redactSecrets and then the 4000 prefix; DoNotOptimize keeps
    // each result, so the work is not dropped.
    for (const auto& row : rows)
        for (const std::string* text : {&row.project, &row.pointer, &row.category, &row.title, &row.body})
            benchmark::DoNotOptimize(
                qevkit::history::UserCharacters::prefix(qevkit::IvuRedaction::redactSecrets(*text), 4000));
}

// Bytes this process has read ("rchar") or written ("wchar") so far,
// through any call (/proc/self/io).
double radarIoBytes(const char* field = "rchar:") {
    // /proc/self/io holds lines such as "rchar: 12345"; a missing file or field gives 0.
    std::ifstream io("/proc/self/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field)));
    return 0;
}
double radarBytesRead() { return radarIoBytes(); }

void BM_IngestMillionRows(benchmark::State& state) {
    auto& c = RadarBenchCorpus::shared();
    // With a single iteration these are totals over all 100 scopes, not means.
    double indexMs = 0, rawMs = 0, admitMs = 0, bareMs = 0, indexRead = 0, indexWritten = 0, rawRead = 0, rowBytes = 0;
    for (auto _ : state) {
        // The raw and bare databases are rebuilt on each iteration; the index is not cleared,
        // since replaceRows replaces each scope in turn.
        fs::remove_all(c.folder + "/raw");
        fs::remove_all(c.folder + "/bare");
        fs::create_directories(c.folder + "/bare");
        sqlite3* bare = nullptr;
        sqlite3_open_v2((c.folder + "/bare/fts.sqlite").c_str(), &bare, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr);
        // Both comparison databases use WAL and synchronous NORMAL.
        radarExec(bare, "PRAGMA journal_mode = WAL");
        radarExec(bare, "PRAGMA synchronous = NORMAL");
        radarExec(bare,
                  "CREATE VIRTUAL TABLE bare USING fts5(title, body, pointer, project, "
                  "tokenize='unicode61 remove_diacritics 2')");
        { qevkit::RadarIndex schemaOnly(c.rawPath); }  // the same schema and triggers
        sqlite3* raw = nullptr;
        // Opened without SQLITE_OPEN_CREATE, so it relies on the file the block above just
        // created.
        sqlite3_open_v2(c.rawPath.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        radarExec(raw, "PRAGMA journal_mode = WAL");
        radarExec(raw, "PRAGMA synchronous = NORMAL");
        // With recursive triggers on, SQLite fires delete triggers for rows that INSERT OR REPLACE
        // removes, so raw inserts run the same trigger work as a real replacement.
        radarExec(raw, "PRAGMA recursive_triggers = ON");
        for (int scope = 0; scope < kRadarScopes; ++scope) {
            // Rows are generated outside timing, and the same vector feeds all four measurements.
            const auto rows = radarScopeRows(scope, c.perScope);
            const std::string root = "root-" + std::to_string(scope);
            // Counts the four texts the bare FTS table holds, for row_texts_MiB.
            for (const auto& row : rows) rowBytes += static_cast<double>(row.title.size() + row.body.size() + row.pointer.size() + row.project.size());
            // rchar and wchar count every read and write of the process between the two samples.
            double before = radarBytesRead();
            const double writtenBefore = radarIoBytes("wchar:");
            auto start = Steady::now();
            c.index->replaceRows("qev_record", root, rows, qevkit::RadarIngestOutcome::read(),
                                 qevkit::TimePoint{std::chrono::seconds{1'800'000'000}}, "fp");
            indexMs += radarMillisSince(start);
            indexRead += radarBytesRead() - before;
            indexWritten += radarIoBytes("wchar:") - writtenBefore;
            before = radarBytesRead();
            start = Steady::now();
            // The raw form of the same scope runs right after replaceRows, on the same rows.
            radarRawScope(raw, root, rows);
            rawMs += radarMillisSince(start);
            rawRead += radarBytesRead() - before;
            start = Steady::now();
            // The admission step is timed alone, so admission_share is an estimate rather than a
            // part measured inside replaceRows.
            radarAdmitAlone(rows);
            admitMs += radarMillisSince(start);
            start = Steady::now();
            radarBareFtsScope(bare, rows);
            bareMs += radarMillisSince(start);
        }
        sqlite3_close(raw);
        sqlite3_close(bare);
        // Only replaceRows time becomes the iteration time.
        state.SetIterationTime(indexMs / 1000);
    }
    state.counters["rows"] = static_cast<double>(c.perScope * kRadarScopes);
    state.counters["replaceRows_ms"] = indexMs;
    state.counters["raw_inserts_ms"] = rawMs;
    state.counters["index_over_raw"] = indexMs / rawMs;
    // The fraction of replaceRows time that the admission step alone takes.
    state.counters["admission_share"] = admitMs / indexMs;
    state.counters["bare_fts_ms"] = bareMs;
    state.counters["index_over_bare_fts"] = indexMs / bareMs;
    // What each way reads back (SQLite's own pages included: a checkpoint
    // reads back what the write-ahead log took), in MiB, beside what it
    // wrote and the rows' searchable texts.
    state.counters["replaceRows_read_MiB"] = indexRead / 1048576.0;
    state.counters["replaceRows_written_MiB"] = indexWritten / 1048576.0;
    state.counters["raw_inserts_read_MiB"] = rawRead / 1048576.0;
    state.counters["row_texts_MiB"] = rowBytes / 1048576.0;
}
BENCHMARK(BM_IngestMillionRows)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs a raw statement to the end, values bound in order.
void radarRawQuery(sqlite3* db, const char* sql, const std::vector<std::string>& texts, int limit) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    int at = 1;
    for (const auto& text : texts) sqlite3_bind_text(s, at++, text.c_str(), -1, SQLITE_TRANSIENT);
    if (limit > 0) sqlite3_bind_int(s, at, limit);
    while (sqlite3_step(s) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
}

template <class Ours, class Raw>
void radarCompare(benchmark::State& state, Ours ours, Raw raw) {
    auto& c = RadarBenchCorpus::shared();
    if (c.index->count() == 0) {
        for (int scope = 0; scope < kRadarScopes; ++scope)
            c.index->replaceRows("qev_record", "root-" + std::to_string(scope), radarScopeRows(scope, c.perScope),
                                 qevkit::RadarIngestOutcome::read(), qevkit::TimePoint{}, "fp");
    }
    sqlite3* db = nullptr;
    // A second, read-only connection to the same file the index has open, for the raw SQL.
    sqlite3_open_v2(c.indexPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    double oursMs = 0, rawMs = 0;
    for (auto _ : state) {
        auto start = Steady::now();
        ours(*c.index);
        const double ms = radarMillisSince(start);
        // Only the index call becomes the iteration time; the raw SQL is timed apart.
        state.SetIterationTime(ms / 1000);
        oursMs += ms;
        start = Steady::now();
        raw(db);
        rawMs += radarMillisSince(start);
    }
    sqlite3_close(db);
    const double n = static_cast<double>(state.iterations());
    state.counters["index_ms"] = oursMs / n;
    state.counters["raw_sql_ms"] = rawMs / n;
    state.counters["index_over_raw"] = oursMs / rawMs;
}

// Ends with a comma and a space, so each query appends its own score column.
#define RADAR_RAW_COLUMNS                                                                                \
    "SELECT r.id, r.source, r.root_id, r.project, r.pointer, r.category, r.category_basis, r.severity, " \
    "r.review_state, r.occurred_at, r.dating, r.seat, r.title, r.body, r.trust, r.source_digest, "

void BM_TwoTermMatch(benchmark::State& state) {
    radarCompare(
        state, [](const qevkit::RadarIndex& index) { benchmark::DoNotOptimize(index.search({.query = "auth token"})); },
        [](sqlite3* db) {
            radarRawQuery(db,
                          RADAR_RAW_COLUMNS
                          "bm25(rows_fts, 10.0, 1.0, 2.0, 1.0) AS score FROM rows_fts JOIN rows r ON r.rid = "
                          "rows_fts.rowid WHERE rows_fts MATCH ? ORDER BY score ASC, r.rid ASC LIMIT ?",
                          {R"("auth" "token"*)"}, 200);
        });
}
BENCHMARK(BM_TwoTermMatch)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NewestFirst(benchmark::State& state) {
    radarCompare(
        state, [](const qevkit::RadarIndex& index) { benchmark::DoNotOptimize(index.search({})); },
        [](sqlite3* db) {
            radarRawQuery(db,
                          RADAR_RAW_COLUMNS
                          "NULL AS score FROM rows r WHERE 1 = 1 ORDER BY (r.occurred_at IS NULL) ASC, "
                          "r.occurred_at DESC, r.rid ASC LIMIT ?",
                          {}, 200);
        });
}
BENCHMARK(BM_NewestFirst)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FacetsUnderAFilter(benchmark::State& state) {
    // Only rows with category code and severity high.
    const qevkit::RadarFilter filter{.categories = {"code"}, .severities = {qevkit::RadarSeverity::high}};
    radarCompare(
        state, [&](const qevkit::RadarIndex& index) { benchmark::DoNotOptimize(index.facets(filter)); },
        [](sqlite3* db) {
            // Two grouped counts under the same filter, each with the two values bound again.
            radarRawQuery(db,
                          "SELECT r.category, r.severity, r.project, r.source, r.day, count(*) FROM rows r WHERE 1 = 1 "
                          "AND r.category IN (?) AND r.severity IN (?) GROUP BY r.category, r.severity, r.project, "
                          "r.source, r.day",
                          {"code", "high"}, 0);
            radarRawQuery(db,
                          "SELECT r.category, r.category_basis, count(*) FROM rows r WHERE 1 = 1 AND r.category IN "
                          "(?) AND r.severity IN (?) GROUP BY r.category, r.category_basis",
                          {"code", "high"}, 0);
        });
}
BENCHMARK(BM_FacetsUnderAFilter)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Coverage(benchmark::State& state) {
    radarCompare(
        state, [](const qevkit::RadarIndex& index) { benchmark::DoNotOptimize(index.coverage()); },
        [](sqlite3* db) {
            // Coverage reads only ingest_runs, ordered by adapter and root.
            radarRawQuery(db,
                          "SELECT adapter, root_id, outcome, detail, rows, finished_at FROM ingest_runs ORDER BY "
                          "adapter, root_id",
                          {}, 0);
        });
}
BENCHMARK(BM_Coverage)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
