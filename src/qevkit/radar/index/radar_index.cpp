/*
 * Keeps an on-disk SQLite index of radar rows, searchable through an FTS5 table, plus one
 * ingest-run record per adapter and root. Construction prepares the file and sets aside one SQLite
 * cannot read or one with a newer schema version. It then opens a read-write connection,
 * configured and migrated, and a separate read-only connection for queries. replaceRows swaps one
 * adapter/root scope's rows and run record in a single immediate transaction, passing each row
 * through RadarDoor for redaction and caps; retainRoots drops scopes no longer kept. Writers
 * serialize on lock_, and triggers keep the full-text table in step with `rows`.
 */
#include "qevkit/radar/index/radar_index.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <unordered_map>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/log.h"
#include "qevkit/foundation/files/private_database_file.h"
#include "qevkit/foundation/files/unique_fd.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "qevkit/history/records/user_characters.h"
#include "qevkit/radar/index/radar_statement.h"

namespace qevkit {

namespace {

// rid is the rowid the full-text table points at; id is unique, so an INSERT OR REPLACE with an
// existing id replaces that row.
constexpr const char* kRadarCreateRows =
    "CREATE TABLE IF NOT EXISTS rows (\n"
    "    rid INTEGER PRIMARY KEY,\n"
    "    id TEXT NOT NULL UNIQUE,\n"
    "    source TEXT NOT NULL,\n"
    "    adapter TEXT NOT NULL,\n"
    "    root_id TEXT NOT NULL,\n"
    "    project TEXT NOT NULL,\n"
    "    pointer TEXT NOT NULL,\n"
    "    category TEXT NOT NULL,\n"
    "    category_basis TEXT NOT NULL,\n"
    "    severity TEXT NOT NULL,\n"
    "    review_state TEXT NOT NULL,\n"
    "    occurred_at REAL,\n"
    "    day INTEGER,\n"
    "    dating TEXT NOT NULL,\n"
    "    seat TEXT,\n"
    "    title TEXT NOT NULL,\n"
    "    body TEXT NOT NULL,\n"
    "    trust TEXT NOT NULL,\n"
    "    source_digest TEXT NOT NULL,\n"
    "    indexed_at REAL NOT NULL\n"
    ")";
// External-content FTS5: the text lives in `rows` and this table holds only the index, so it
// learns of every insert and delete through the triggers below.
constexpr const char* kRadarCreateFts =
    "CREATE VIRTUAL TABLE IF NOT EXISTS rows_fts USING fts5(\n"
    "    title, body, pointer, project,\n"
    "    content='rows', content_rowid='rid',\n"
    "    tokenize='unicode61 remove_diacritics 2'\n"
    ")";
constexpr const char* kRadarTriggerInsert =
    "CREATE TRIGGER IF NOT EXISTS rows_ai AFTER INSERT ON rows BEGIN\n"
    "    INSERT INTO rows_fts(rowid, title, body, pointer, project)\n"
    "    VALUES (new.rid, new.title, new.body, new.pointer, new.project);\n"
    "END";
// External-content FTS5 removes entries through its special 'delete' command, given the old values
// that were indexed.
constexpr const char* kRadarTriggerDelete =
    "CREATE TRIGGER IF NOT EXISTS rows_ad AFTER DELETE ON rows BEGIN\n"
    "    INSERT INTO rows_fts(rows_fts, rowid, title, body, pointer, project)\n"
    "    VALUES ('delete', old.rid, old.title, old.body, old.pointer, old.project);\n"
    "END";
// One record per adapter and root, replaced by each run.
constexpr const char* kRadarCreateRuns =
    "CREATE TABLE IF NOT EXISTS ingest_runs (\n"
    "    adapter TEXT NOT NULL,\n"
    "    root_id TEXT NOT NULL,\n"
    "    outcome TEXT NOT NULL,\n"
    "    detail TEXT,\n"
    "    rows INTEGER NOT NULL,\n"
    "    finished_at REAL NOT NULL,\n"
    "    fingerprint TEXT,\n"
    "    PRIMARY KEY (adapter, root_id)\n"
    ")";
constexpr const char* kRadarDeleteScope = "DELETE FROM rows WHERE adapter = ? AND root_id = ?";
#define RADAR_ROW_COLUMNS                                                                         \
    "id, source, adapter, root_id, project, pointer, category, category_basis, severity, review_state, " \
    "occurred_at, day, dating, seat, title, body, trust, source_digest, indexed_at"
// A scope's rows are put in a table of this connection's own first, then
// into `rows` in one statement: the full-text index's trigger then runs
// inside one statement, and the index keeps its new terms in memory until
// the end instead of writing (and merging) a segment for every row, which
// one statement per row made it do.
constexpr const char* kRadarCreateBatch =
    "CREATE TEMP TABLE IF NOT EXISTS radar_batch AS SELECT " RADAR_ROW_COLUMNS " FROM main.rows WHERE 0";
// The 19 placeholders follow the column list, and replaceRows pushes its values in that same
// order.
constexpr const char* kRadarInsertRow = "INSERT INTO temp.radar_batch (" RADAR_ROW_COLUMNS
                                        ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// ORDER BY rowid keeps input order, so when two rows share an id the later one replaces the
// earlier one.
constexpr const char* kRadarInsertBatch = "INSERT OR REPLACE INTO main.rows (" RADAR_ROW_COLUMNS ") SELECT " RADAR_ROW_COLUMNS
                                          " FROM temp.radar_batch ORDER BY rowid";
// The temp table lives as long as the connection, so it is emptied after every scope.
constexpr const char* kRadarClearBatch = "DELETE FROM temp.radar_batch";
#undef RADAR_ROW_COLUMNS
constexpr const char* kRadarInsertRun =
    "INSERT OR REPLACE INTO ingest_runs (adapter, root_id, outcome, detail, rows, finished_at, fingerprint)\n"
    "VALUES (?, ?, ?, ?, ?, ?, ?)";

// Seconds since the epoch as a double, stored in REAL columns.
double radarSeconds(TimePoint t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// Redacts before cutting, so the limit counts characters of the redacted text.
std::string radarRedactedCut(std::string_view text, std::size_t limit) {
    return history::UserCharacters::prefix(IvuRedaction::redactSecrets(text), limit);
}

// Every row passes here on its way into the table: secrets redacted and
// texts capped. Project, category and seat recur, so their admitted forms
// are kept for the call.
class RadarDoor {
public:
    // Pointer, title and body are redacted and cut on every call; the other fields are copied
    // unchanged, and settleDating runs last on the copy.
    RadarRow admit(const RadarRow& row) {
        RadarRow out = row;
        out.project = memo(row.project, 200);
        out.pointer = radarRedactedCut(row.pointer, 600);
        out.category = memo(row.category, 120);
        if (row.seat) out.seat = memo(*row.seat, 120);
        out.title = radarRedactedCut(row.title, 300);
        out.body = radarRedactedCut(row.body, 4000);
        out.settleDating();
        return out;
    }

private:
    // Keyed by the input text alone. References into the unordered_map stay valid across later
    // insertions, so the returned reference can be assigned safely.
    const std::string& memo(const std::string& text, std::size_t limit) {
        auto it = memo_.find(text);
        if (it == memo_.end()) it = memo_.emplace(text, radarRedactedCut(text, limit)).first;
        return it->second;
    }
    std::unordered_map<std::string, std::string> memo_;
};

// Steps to done or throws "<word>:<message>".
void radarStepDone(sqlite3_stmt* statement, sqlite3* db, const char* word) {
    // Any result other than DONE throws, including a ROW.
    if (sqlite3_step(statement) != SQLITE_DONE)
        throw RadarIndex::IndexError::sqlite(RadarSql::failure(word, db, "closed"));
}

// The real path of the file SQLite should open, made ready (0600, no link).
std::string radarPreparedPath(const std::string& databasePath) {
    // Each failure kind becomes its own message, with errno where the kind carries it.
    const auto prepared = PrivateDatabaseFile::prepare(databasePath);
    if (prepared) return *prepared;
    using Kind = PrivateDatabaseFile::Failure::Kind;
    const int err = prepared.error().error;
    switch (prepared.error().kind) {
        case Kind::folderRefused: throw RadarIndex::IndexError::sqlite("folder-refused:errno=" + std::to_string(err));
        case Kind::linkRefused: throw RadarIndex::IndexError::sqlite("symlink-refused");
        case Kind::openFailed: throw RadarIndex::IndexError::sqlite("open-failed:errno=" + std::to_string(err));
        case Kind::notARegularFile: throw RadarIndex::IndexError::sqlite("not-a-regular-file");
        case Kind::folderPath: throw RadarIndex::IndexError::sqlite("folder-path:errno=" + std::to_string(err));
    }
    // Reached only for a kind outside the listed cases.
    throw RadarIndex::IndexError::sqlite("open-failed");
}

bool radarSpoiled(int code) {
    // Masks an extended result code down to its primary code, e.g. SQLITE_CORRUPT_VTAB (267)
    // becomes 11, SQLITE_CORRUPT.
    code &= 0xFF;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// Why the file cannot be used as it is: SQLite cannot read it, or it bears
// a schema version this build never wrote (a new file reads 0). None when
// it looks usable; a file that cannot even be opened is left to the open,
// which names the failure.
std::optional<RadarIndex::SetAside> radarUnusable(const std::string& path) {
    using SetAside = RadarIndex::SetAside;
    sqlite3* probe = nullptr;
    // The probe opens without CREATE, so a missing file fails here and is left to open, which
    // creates it.
    if (sqlite3_open_v2(path.c_str(), &probe, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        if (probe) sqlite3_close(probe);
        return std::nullopt;
    }
    std::optional<SetAside> out;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(probe, "PRAGMA user_version", -1, &statement, nullptr);
    // A failed prepare keeps its code, so a corrupt header is caught by the spoiled check below.
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const int version = sqlite3_column_int(statement, 0);
        // Versions from 0, for a new file, up to this build's schemaVersion pass; a negative or
        // higher version is reported with the number as detail.
        if (version < 0 || version > RadarIndex::schemaVersion)
            out = SetAside{SetAside::Why::unknownVersion, {}, std::to_string(version)};
    } else if (radarSpoiled(rc)) {
        out = SetAside{SetAside::Why::spoiled, {}, sqlite3_errmsg(probe)};
    }
    sqlite3_finalize(statement);
    sqlite3_close(probe);
    return out;
}

// Renames the file, with its write-ahead log and shared memory (a stale
// log must never be replayed into the new file), to the first free
// "<file>.set-aside[-N]"; never over another file. The new name.
std::string radarSetAside(const std::string& path) {
    // Tries ".set-aside", then "-2" to "-99"; RENAME_NOREPLACE fails with EEXIST on a taken name,
    // which moves on to the next one.
    for (int n = 1; n <= 99; ++n) {
        const std::string aside = path + ".set-aside" + (n == 1 ? "" : "-" + std::to_string(n));
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            // Companions move only after the main file, each beside its new name; a missing
            // companion is not an error.
            for (const char* companion : {"-wal", "-shm"}) {
                const std::string from = path + companion;
                if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, (aside + companion).c_str(), RENAME_NOREPLACE) !=
                        0 &&
                    errno != ENOENT)
                    throw RadarIndex::IndexError::sqlite("set-aside-failed:errno=" + std::to_string(errno));
            }
            return aside;
        }
        // Any failure other than a taken name stops at once.
        if (errno != EEXIST) throw RadarIndex::IndexError::sqlite("set-aside-failed:errno=" + std::to_string(errno));
    }
    // Reached only when all 99 names are taken.
    throw RadarIndex::IndexError::sqlite("set-aside-failed:errno=" + std::to_string(EEXIST));
}

}  // namespace

RadarIndex::IndexError RadarIndex::IndexError::sqlite(const std::string& message) {
    return IndexError(Kind::sqlite, message, 0, "radar.index:" + message);
}

RadarIndex::IndexError RadarIndex::IndexError::invalidLimit(int limit) {
    // The message names the accepted range of 1 to 1000.
    return IndexError(Kind::invalidLimit, {}, limit, "radar.index:limit=" + std::to_string(limit) + "[1\u20261000]");
}

std::string RadarIndex::defaultDatabasePath(App app, const std::string& supportFolder) {
    return supportFolder + "/" + (app == App::vantorel ? "radar-index.sqlite" : "radar-index-qev-pipeline.sqlite");
}

// Checks the linked SQLite library at run time.
bool RadarIndex::fullTextSearchAvailable() { return sqlite3_compileoption_used("ENABLE_FTS5") != 0; }

// The path is made absolute and standardized, so the set-aside and the re-prepare both act on the
// same file.
RadarIndex::RadarIndex(const std::string& databasePath)
    : databasePath_(LexicalPath::standardize(LexicalPath::absolute(databasePath))) {
    if (!fullTextSearchAvailable()) throw IndexError::sqlite("fts5-unavailable");
    std::string path = radarPreparedPath(databasePath_);
    // An unusable file is renamed away and a fresh file is prepared at the same path before
    // opening.
    if (auto unusable = radarUnusable(path)) path = setAsideAndPrepare(path, std::move(*unusable));
    open(path);
}

RadarIndex::~RadarIndex() { close(); }

// The reader is closed first; both handles are nulled, so a repeated close does nothing.
void RadarIndex::close() {
    if (readDB_) sqlite3_close(readDB_);
    readDB_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Setting setAside_ also stops open from setting a file aside a second time.
std::string RadarIndex::setAsideAndPrepare(const std::string& path, SetAside aside) {
    aside.file = radarSetAside(path);
    Log::application("radar").error(
        std::string(aside.why == SetAside::Why::spoiled ? "the index could not be read (" + aside.detail + ")"
                                                        : "the index has schema version " + aside.detail) +
        "; set aside as " + aside.file + ", starting an empty one");
    setAside_ = std::move(aside);
    return radarPreparedPath(databasePath_);
}

void RadarIndex::open(const std::string& firstPath) {
    std::string path = firstPath;
    // Runs at most twice: a second pass happens only after a spoiled file is set aside during
    // configure.
    for (;;) {
        sqlite3* handle = nullptr;
        const int rc = sqlite3_open_v2(
            path.c_str(), &handle,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc != SQLITE_OK || !handle) {
            const std::string message = handle ? sqlite3_errmsg(handle) : "open=" + std::to_string(rc);
            if (handle) sqlite3_close(handle);
            throw IndexError::sqlite(message);
        }
        db_ = handle;
        try {
            configure();
            break;
        } catch (const IndexError& error) {
            // The error code is read before close, which drops the handle.
            const bool spoiled = radarSpoiled(sqlite3_errcode(db_));
            close();
            // A file spoiled past its first page fails only once its tables
            // are touched; it is set aside once, never in a loop.
            if (setAside_ || !spoiled) throw;
            path = setAsideAndPrepare(path, {SetAside::Why::spoiled, {}, error.message()});
        }
    }
    // The reader opens only after the writer has configured the file, so the schema and WAL mode
    // are already in place.
    try {
        sqlite3* handle = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &handle,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc != SQLITE_OK || !handle) {
            const std::string message =
                "read:" + (handle ? std::string(sqlite3_errmsg(handle)) : "open=" + std::to_string(rc));
            if (handle) sqlite3_close(handle);
            throw IndexError::sqlite(message);
        }
        sqlite3_busy_timeout(handle, 2500);
        readDB_ = handle;
    } catch (...) {
        // A constructor that throws never runs the destructor, so the writer is closed here rather
        // than left open.
        close();
        throw;
    }
}

// sqlite3_exec runs every statement in `sql`; its message is freed with sqlite3_free after being
// copied.
void RadarIndex::exec(const char* sql) {
    if (!db_) throw IndexError::sqlite("closed");
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw IndexError::sqlite(message);
    }
}

sqlite3_stmt* RadarIndex::prepareWrite(const char* sql) {
    if (!db_) throw IndexError::sqlite("closed");
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        if (statement) sqlite3_finalize(statement);
        throw IndexError::sqlite(RadarSql::failure("prepare", db_, "closed"));
    }
    return statement;
}

sqlite3_stmt* RadarIndex::prepareRead(const std::string& sql) const {
    if (!readDB_) throw IndexError::sqlite("read.closed");
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(readDB_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        if (statement) sqlite3_finalize(statement);
        throw IndexError::sqlite(RadarSql::failure("prepare", readDB_, "read.closed"));
    }
    return statement;
}

// Binds values to positions 1, 2, … in order. Text uses SQLITE_TRANSIENT, so SQLite copies it and
// the caller's vector may change before stepping. Any other alternative, such as a default Value,
// binds NULL.
void RadarIndex::bind(sqlite3_stmt* statement, const std::vector<Value>& values, sqlite3* connection,
                      const char* closedWord) {
    int position = 1;
    for (const auto& value : values) {
        int rc = SQLITE_OK;
        if (const auto* text = std::get_if<std::string>(&value))
            rc = sqlite3_bind_text(statement, position, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        else if (const auto* whole = std::get_if<std::int64_t>(&value))
            rc = sqlite3_bind_int64(statement, position, *whole);
        else if (const auto* real = std::get_if<double>(&value))
            rc = sqlite3_bind_double(statement, position, *real);
        else
            rc = sqlite3_bind_null(statement, position);
        if (rc != SQLITE_OK) throw IndexError::sqlite(RadarSql::failure("bind", connection, closedWord));
        ++position;
    }
}

// Runs on the writer during configure; a column's name is column 1 of each table_info row.
bool RadarIndex::columnExists(const char* column, const char* table) {
    const std::string sql = std::string("PRAGMA table_info(") + table + ")";
    RadarSql::Statement statement(prepareWrite(sql.c_str()));
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        if (RadarSql::text(statement.get(), 1) == column) return true;
    return false;
}

void RadarIndex::configure() {
    // WAL lets the read-only connection read while the writer holds a transaction.
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    exec("PRAGMA busy_timeout = 2500");
    exec("PRAGMA foreign_keys = OFF");
    // With recursive triggers on, rows deleted by INSERT OR REPLACE fire rows_ad, so their
    // full-text entries go too.
    exec("PRAGMA recursive_triggers = ON");
    exec(kRadarCreateRows);
    exec("CREATE INDEX IF NOT EXISTS rows_scope_idx ON rows(adapter, root_id)");
    exec("CREATE INDEX IF NOT EXISTS rows_facets_idx ON rows(category, severity, project, source, day)");
    exec("CREATE INDEX IF NOT EXISTS rows_time_idx ON rows(occurred_at)");
    exec("CREATE INDEX IF NOT EXISTS rows_basis_idx ON rows(category, category_basis)");
    exec(kRadarCreateFts);
    exec(kRadarTriggerInsert);
    exec(kRadarTriggerDelete);
    exec(kRadarCreateRuns);
    // An ingest_runs table without fingerprint marks an older file; the column is added and all
    // rows and runs are dropped, so every root is ingested again.
    if (!columnExists("fingerprint", "ingest_runs")) {
        exec("ALTER TABLE ingest_runs ADD COLUMN fingerprint TEXT");
        exec("DELETE FROM rows");
        exec("DELETE FROM ingest_runs");
        // An older file may hold full-text entries its rows never had; the
        // emptied index starts with an empty full-text table too.
        exec("INSERT INTO rows_fts(rows_fts) VALUES('delete-all')");
    }
    // Written last, after the schema is in place; radarUnusable compares the next opening against
    // it.
    exec(("PRAGMA user_version = " + std::to_string(schemaVersion)).c_str());
}

void RadarIndex::replaceRows(const std::string& adapter, const std::string& rootID, const std::vector<RadarRow>& rows,
                             const RadarIngestOutcome& outcome, TimePoint at,
                             const std::optional<std::string>& fingerprint) {
    // lock_ serializes writers within the process; BEGIN IMMEDIATE then takes the file's write
    // lock.
    std::lock_guard guard(lock_);
    inTransaction([&] {
        {
            // The scope's old rows go first, and the delete trigger removes their full-text
            // entries.
            RadarSql::Statement remove(prepareWrite(kRadarDeleteScope));
            bind(remove.get(), {adapter, rootID}, db_, "closed");
            radarStepDone(remove.get(), db_, "step");
        }
        // Every row and the run record of one call share this one timestamp.
        const double now = radarSeconds(at);
        // Created once per connection with WHERE 0, so it copies the columns of `rows` but none of
        // its data.
        exec(kRadarCreateBatch);
        {
            RadarSql::Statement insert(prepareWrite(kRadarInsertRow));
            RadarDoor door;
            std::vector<Value> values;
            values.reserve(19);
            for (const auto& incoming : rows) {
                const RadarRow row = door.admit(incoming);
                // The one prepared statement is reused, so it is reset and its bindings cleared
                // before each row.
                sqlite3_reset(insert.get());
                sqlite3_clear_bindings(insert.get());
                values.clear();
                values.emplace_back(row.id);
                values.emplace_back(std::string(RadarWords::raw(row.source)));
                values.emplace_back(adapter);
                values.emplace_back(row.rootID);
                values.emplace_back(row.project);
                values.emplace_back(row.pointer);
                values.emplace_back(row.category);
                values.emplace_back(std::string(RadarWords::raw(row.categoryBasis)));
                values.emplace_back(std::string(RadarWords::raw(row.severity)));
                values.emplace_back(std::string(RadarWords::raw(row.reviewState)));
                // A missing time, day or seat binds NULL.
                values.push_back(row.occurredAt ? Value(radarSeconds(*row.occurredAt)) : Value());
                const auto day = row.day();
                values.push_back(day ? Value(std::int64_t{*day}) : Value());
                values.emplace_back(std::string(RadarWords::raw(row.dating)));
                values.push_back(row.seat ? Value(*row.seat) : Value());
                values.emplace_back(row.title);
                values.emplace_back(row.body);
                values.emplace_back(std::string(RadarWords::raw(row.trust)));
                values.emplace_back(row.sourceDigest);
                values.emplace_back(now);
                bind(insert.get(), values, db_, "closed");
                radarStepDone(insert.get(), db_, "insert");
            }
        }
        // Moves the batch into `rows` in one statement, then empties it; both run inside the
        // transaction, so a rollback also undoes the batch.
        for (const char* sql : {kRadarInsertBatch, kRadarClearBatch}) {
            RadarSql::Statement step(prepareWrite(sql));
            radarStepDone(step.get(), db_, "insert");
        }
        {
            const auto detail = outcome.detail();
            RadarSql::Statement record(prepareWrite(kRadarInsertRun));
            const Value detailValue =
                detail ? Value(history::UserCharacters::prefix(IvuRedaction::redactSecrets(*detail), 600)) : Value();
            // The fingerprint is kept only for a measured outcome, otherwise NULL; the row count
            // is the number of rows passed in, before any replacement by id.
            const Value fingerprintValue = (outcome.isMeasured() && fingerprint) ? Value(*fingerprint) : Value();
            bind(record.get(),
                 {adapter, rootID, std::string(outcome.word()), detailValue,
                  std::int64_t{static_cast<std::int64_t>(rows.size())}, now, fingerprintValue},
                 db_, "closed");
            radarStepDone(record.get(), db_, "step");
        }
    });
}

void RadarIndex::retainRoots(const std::string& adapter, const std::set<std::string>& keeping) {
    std::lock_guard guard(lock_);
    std::vector<std::string> dropped;
    {
        // Only roots with a run record are found; a scope's rows are dropped only when their root
        // has one.
        RadarSql::Statement select(prepareWrite("SELECT DISTINCT root_id FROM ingest_runs WHERE adapter = ?"));
        bind(select.get(), {adapter}, db_, "closed");
        while (sqlite3_step(select.get()) == SQLITE_ROW) {
            std::string root = RadarSql::text(select.get(), 0);
            if (!keeping.contains(root)) dropped.push_back(std::move(root));
        }
    }
    // Nothing to drop means no transaction is opened.
    if (dropped.empty()) return;
    inTransaction([&] {
        for (const auto& root : dropped) {
            for (const char* sql : {kRadarDeleteScope, "DELETE FROM ingest_runs WHERE adapter = ? AND root_id = ?"}) {
                RadarSql::Statement remove(prepareWrite(sql));
                bind(remove.get(), {adapter, root}, db_, "closed");
                radarStepDone(remove.get(), db_, "step");
            }
        }
    });
}

void RadarIndex::inTransaction(const std::function<void()>& body) {
    // IMMEDIATE takes the write lock at the start, so a busy file fails here rather than midway
    // through the body.
    exec("BEGIN IMMEDIATE");
    try {
        body();
        exec("COMMIT");
    } catch (...) {
        try {
            // A failing rollback is swallowed, so the body's original exception is the one that
            // propagates.
            exec("ROLLBACK");
        } catch (const IndexError&) {}
        throw;
    }
}

}  // namespace qevkit
