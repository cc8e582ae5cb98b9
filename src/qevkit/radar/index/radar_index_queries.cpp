/*
 * Answers the index's read-side questions (row search, chart facets, ingest coverage, last run of
 * a scope, project by pointer prefix, and row counts) on the reading connection. Each public query
 * takes `readLock_`, builds its SQL from fixed text plus the filter's clauses with every value
 * bound, prepares on `readDB_`, and steps until SQLite stops; anything other than a clean finish
 * becomes an `IndexError`. A user's text becomes an FTS5 match expression: with one, rows come
 * through the `rows_fts` join; without one, straight from `rows`. Facets run two grouped
 * statements under the same filter and fold their lines into one `RadarFacets`.
 */
#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <chrono>

#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "qevkit/radar/index/radar_index.h"
#include "qevkit/radar/index/radar_statement.h"

namespace qevkit {

namespace {

// Columns 0 to 15 of a row, which `radarRowAt` reads by position; the trailing comma means the
// caller must append column 16 (the score) and the FROM clause.
constexpr const char* kRadarRowColumns =
    "SELECT r.id, r.source, r.root_id, r.project, r.pointer, r.category, r.category_basis, r.severity,\n"
    "       r.review_state, r.occurred_at, r.dating, r.seat, r.title, r.body, r.trust, r.source_digest,\n";

// Stored instants are epoch seconds as a double; `duration_cast` truncates toward zero into the
// clock's own unit.
TimePoint radarInstant(double seconds) {
    return TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds))};
}

double radarEpochSeconds(TimePoint t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// An unknown or empty severity word reads as unmeasured rather than failing.
RadarSeverity radarSeverityAt(sqlite3_stmt* statement, int column) {
    return RadarWords::severity(RadarSql::text(statement, column)).value_or(RadarSeverity::unmeasured);
}

// Any other word, including an empty one, gives `none`.
RadarCategoryBasis radarBasisAt(sqlite3_stmt* statement, int column) {
    const std::string word = RadarSql::text(statement, column);
    if (word == "recorded") return RadarCategoryBasis::recorded;
    if (word == "derived") return RadarCategoryBasis::derived;
    return RadarCategoryBasis::none;
}

// Positions must match `kRadarRowColumns`. An unknown source falls back to library and an unknown
// review state to `notAReview`, while a NULL time or seat leaves the field unset. `settleDating`
// runs last, after both `dating` and `occurredAt` are filled.
RadarRow radarRowAt(sqlite3_stmt* s) {
    RadarRow row;
    row.id = RadarSql::text(s, 0);
    row.source = RadarWords::source(RadarSql::text(s, 1)).value_or(RadarSource::library);
    row.rootID = RadarSql::text(s, 2);
    row.project = RadarSql::text(s, 3);
    row.pointer = RadarSql::text(s, 4);
    row.category = RadarSql::text(s, 5);
    row.categoryBasis = radarBasisAt(s, 6);
    row.severity = radarSeverityAt(s, 7);
    row.reviewState = RadarWords::reviewState(RadarSql::text(s, 8)).value_or(RadarReviewState::notAReview);
    if (sqlite3_column_type(s, 9) != SQLITE_NULL) row.occurredAt = radarInstant(sqlite3_column_double(s, 9));
    const std::string dating = RadarSql::text(s, 10);
    row.dating = dating == "recorded"     ? RadarDating::recorded
                 : dating == "file_mtime" ? RadarDating::fileModified
                                          : RadarDating::undated;
    if (sqlite3_column_type(s, 11) != SQLITE_NULL) row.seat = RadarSql::text(s, 11);
    row.title = RadarSql::text(s, 12);
    row.body = RadarSql::text(s, 13);
    row.trust = RadarSql::text(s, 14) == "local_record" ? RadarTrust::localRecord : RadarTrust::library;
    row.sourceDigest = RadarSql::text(s, 15);
    row.settleDating();
    return row;
}

// An empty set appends nothing, so that field is not restricted at all. Sorting fixes the
// placeholder order for a given set. For example, {"b","a"} on category gives " AND r.category IN
// (?,?)" binding "a", then "b".
void radarAppendIn(std::string& sql, std::vector<RadarIndex::Value>& values, const char* column,
                   std::vector<std::string> members) {
    if (members.empty()) return;
    std::sort(members.begin(), members.end());
    sql += " AND r.";
    sql += column;
    sql += " IN (";
    for (std::size_t i = 0; i < members.size(); ++i) {
        sql += i == 0 ? "?" : ",?";
        values.emplace_back(std::move(members[i]));
    }
    sql += ")";
}

// The filter's restrictions, in a fixed order, every value bound.
void radarAppendFilters(const RadarFilter& filter, std::string& sql, std::vector<RadarIndex::Value>& values) {
    // Clauses and values are appended together in one order, so each placeholder meets its value.
    // A NULL `occurred_at` fails both date comparisons, which is how a date bound drops undated
    // rows.
    radarAppendIn(sql, values, "category", {filter.categories.begin(), filter.categories.end()});
    std::vector<std::string> severities;
    for (const auto s : filter.severities) severities.emplace_back(RadarWords::raw(s));
    radarAppendIn(sql, values, "severity", std::move(severities));
    radarAppendIn(sql, values, "project", {filter.projects.begin(), filter.projects.end()});
    std::vector<std::string> sources;
    for (const auto s : filter.sources) sources.emplace_back(RadarWords::raw(s));
    radarAppendIn(sql, values, "source", std::move(sources));
    if (filter.from) {
        sql += " AND r.occurred_at >= ?";
        values.emplace_back(radarEpochSeconds(*filter.from));
    }
    if (filter.to) {
        sql += " AND r.occurred_at < ?";
        values.emplace_back(radarEpochSeconds(*filter.to));
    }
}

// The first severity for a key is stored as is; a later one replaces it only if its rank is
// strictly higher, so equal ranks keep the stored value.
template <class Map, class Key>
void radarRaise(Map& map, const Key& key, RadarSeverity severity) {
    auto [it, inserted] = map.try_emplace(key, severity);
    if (!inserted && RadarSeverityRank::of(it->second) < RadarSeverityRank::of(severity)) it->second = severity;
}

}  // namespace

// Splits the text into runs of Unicode letters or numbers (general categories L and N), keeping
// their original UTF-8 bytes, so any other character only separates terms. For example, "foo-bar
// baz" gives "foo" "bar" "baz"* with the terms space-separated. Empty or all-punctuation text
// yields no expression.
std::optional<std::string> RadarIndex::matchExpression(std::string_view text) {
    std::vector<std::string> tokens;
    std::string current;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        // `U8_NEXT` sets a negative code point on a malformed sequence, and that sequence then
        // acts as a separator.
        const bool wordCharacter = c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
        if (wordCharacter) {
            current.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        } else if (!current.empty()) {
            tokens.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) tokens.push_back(std::move(current));
    if (tokens.empty()) return std::nullopt;
    std::string out;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        if (t > 0) out += ' ';
        // Letters and numbers never hold a quote; doubling keeps the rule whole.
        out += '"';
        for (const char ch : tokens[t]) {
            if (ch == '"') out += '"';
            out += ch;
        }
        out += '"';
    }
    // The star after the closing quote makes only the last term a prefix.
    out += '*';
    return out;
}

std::vector<RadarHit> RadarIndex::search(const RadarFilter& filter) const {
    // The limit is checked before any lock or SQL; a value outside 1 to 1000 throws
    // `invalidLimit`.
    if (filter.limit < minLimit || filter.limit > maxLimit) throw IndexError::invalidLimit(filter.limit);
    std::lock_guard guard(readLock_);
    const auto match = matchExpression(filter.query);
    std::string sql = kRadarRowColumns;
    std::vector<Value> values;
    if (match) {
        // `bm25` takes one weight per FTS column in table order, and a lower score is a better
        // match, hence ascending order with `rid` breaking ties. The MATCH value is pushed first
        // because its placeholder precedes every filter clause.
        sql +=
            "       bm25(rows_fts, 10.0, 1.0, 2.0, 1.0) AS score\n"
            "FROM rows_fts JOIN rows r ON r.rid = rows_fts.rowid\n"
            "WHERE rows_fts MATCH ?";
        values.emplace_back(*match);
        radarAppendFilters(filter, sql, values);
        sql += " ORDER BY score ASC, r.rid ASC";
    } else {
        sql += "       NULL AS score\nFROM rows r WHERE 1 = 1";
        radarAppendFilters(filter, sql, values);
        // Dated rows come first, newest first, then undated rows, with `rid` keeping the order
        // fixed.
        sql += " ORDER BY (r.occurred_at IS NULL) ASC, r.occurred_at DESC, r.rid ASC";
    }
    // `LIMIT` is the last placeholder, so its value is pushed last.
    sql += " LIMIT ?";
    values.emplace_back(std::int64_t{filter.limit});
    RadarSql::Statement statement(prepareRead(sql));
    bind(statement.get(), values, readDB_, "read.closed");
    std::vector<RadarHit> hits;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        RadarHit hit{radarRowAt(statement.get()), std::nullopt};
        // Column 16 is NULL on the path without a query, so `rank` stays empty there.
        if (sqlite3_column_type(statement.get(), 16) != SQLITE_NULL)
            hit.rank = sqlite3_column_double(statement.get(), 16);
        hits.push_back(std::move(hit));
    }
    // The loop stops on any result other than a row; only `SQLITE_DONE` counts as success.
    if (rc != SQLITE_DONE) throw IndexError::sqlite(RadarSql::failure("search", readDB_, "read.closed"));
    return hits;
}

RadarFacets RadarIndex::facets(const RadarFilter& filter) const {
    // One lock is held across both passes, so no other query uses the reading connection between
    // them.
    std::lock_guard guard(readLock_);
    const auto match = matchExpression(filter.query);
    RadarFacets facets;
    facetPass(filter, match, facets);
    basisPass(filter, match, facets);
    return facets;
}

void RadarIndex::groupedPass(const char* withMatch, const char* withoutMatch, const char* groupBy,
                             const RadarFilter& filter, const std::optional<std::string>& match, const char* word,
                             const std::function<void(sqlite3_stmt*)>& each) const {
    // The MATCH value comes first because its placeholder precedes the filter clauses, and GROUP
    // BY goes after them.
    std::string sql = match ? withMatch : withoutMatch;
    std::vector<Value> values;
    if (match) values.emplace_back(*match);
    radarAppendFilters(filter, sql, values);
    sql += groupBy;
    RadarSql::Statement statement(prepareRead(sql));
    bind(statement.get(), values, readDB_, "read.closed");
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) each(statement.get());
    if (rc != SQLITE_DONE) throw IndexError::sqlite(RadarSql::failure(word, readDB_, "read.closed"));
}

// Each result line is one group of category, severity, project, source and day together with its
// count, added to every tally. A source word that is not known still counts in the total but is
// left out of `bySource`. A NULL day counts as undated.
void RadarIndex::facetPass(const RadarFilter& filter, const std::optional<std::string>& match, RadarFacets& f) const {
    groupedPass(
        "SELECT r.category, r.severity, r.project, r.source, r.day, count(*)\n"
        "FROM rows_fts JOIN rows r ON r.rid = rows_fts.rowid WHERE rows_fts MATCH ?",
        "SELECT r.category, r.severity, r.project, r.source, r.day, count(*) FROM rows r WHERE 1 = 1",
        " GROUP BY r.category, r.severity, r.project, r.source, r.day", filter, match, "facets", [&f](sqlite3_stmt* s) {
            const std::string c = RadarSql::text(s, 0);
            const RadarSeverity sev = radarSeverityAt(s, 1);
            const std::string p = RadarSql::text(s, 2);
            const auto source = RadarWords::source(RadarSql::text(s, 3));
            const long long n = sqlite3_column_int64(s, 5);
            f.total += n;
            f.byCategory[c] += n;
            f.bySeverity[sev] += n;
            f.byProject[p] += n;
            if (source) f.bySource[*source] += n;
            if (sqlite3_column_type(s, 4) == SQLITE_NULL)
                f.undated += n;
            else
                f.byDay[static_cast<int>(sqlite3_column_int64(s, 4))][sev] += n;
            // `worst` keeps the highest-ranked severity per category and project. Unmeasured rows
            // mark the cell instead, and not-rated rows never reach `worstMeasured`.
            radarRaise(f.worst[c], p, sev);
            if (sev == RadarSeverity::unmeasured)
                f.unmeasuredCells[c].insert(p);
            else if (sev != RadarSeverity::notRated)
                radarRaise(f.worstMeasured[c], p, sev);
            f.cells[c][p] += n;
            f.severityByCategory[c][sev] += n;
        });
}

// A second grouping by category and basis, run under the same filter and match.
void RadarIndex::basisPass(const RadarFilter& filter, const std::optional<std::string>& match, RadarFacets& f) const {
    groupedPass(
        "SELECT r.category, r.category_basis, count(*)\n"
        "FROM rows_fts JOIN rows r ON r.rid = rows_fts.rowid WHERE rows_fts MATCH ?",
        "SELECT r.category, r.category_basis, count(*) FROM rows r WHERE 1 = 1",
        " GROUP BY r.category, r.category_basis", filter, match, "facets.basis", [&f](sqlite3_stmt* s) {
            const std::string c = RadarSql::text(s, 0);
            const RadarCategoryBasis b = radarBasisAt(s, 1);
            const long long n = sqlite3_column_int64(s, 2);
            f.byBasis[b] += n;
            f.basisByCategory[c][b] += n;
        });
}

// Unfiltered, one line per recorded (adapter, root) scope, sorted by adapter, then root.
RadarCoverage RadarIndex::coverage() const {
    std::lock_guard guard(readLock_);
    RadarSql::Statement statement(prepareRead(
        "SELECT adapter, root_id, outcome, detail, rows, finished_at FROM ingest_runs ORDER BY adapter, root_id"));
    sqlite3_stmt* s = statement.get();
    RadarCoverage coverage;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        RadarRootCoverage root;
        root.adapter = RadarSql::text(s, 0);
        root.rootID = RadarSql::text(s, 1);
        root.outcome = RadarSql::text(s, 2);
        if (sqlite3_column_type(s, 3) != SQLITE_NULL) root.detail = RadarSql::text(s, 3);
        root.rows = sqlite3_column_int64(s, 4);
        root.finishedAt = radarInstant(sqlite3_column_double(s, 5));
        coverage.roots.push_back(std::move(root));
    }
    if (rc != SQLITE_DONE) throw IndexError::sqlite(RadarSql::failure("coverage", readDB_, "read.closed"));
    return coverage;
}

std::optional<RadarIndex::LastRun> RadarIndex::lastRun(const std::string& adapter, const std::string& rootID) const {
    std::lock_guard guard(readLock_);
    RadarSql::Statement statement(
        prepareRead("SELECT outcome, rows, fingerprint FROM ingest_runs WHERE adapter = ? AND root_id = ?"));
    sqlite3_stmt* s = statement.get();
    bind(s, {adapter, rootID}, readDB_, "read.closed");
    if (sqlite3_step(s) != SQLITE_ROW) return std::nullopt;
    LastRun run{RadarSql::text(s, 0), sqlite3_column_int64(s, 1), std::nullopt};
    if (sqlite3_column_type(s, 2) != SQLITE_NULL) run.fingerprint = RadarSql::text(s, 2);
    return run;
}

std::optional<std::string> RadarIndex::project(RadarSource source, const std::string& pointerPrefix) const {
    // The prefix is passed through `redactSecrets` before it is compared with stored pointers.
    const std::string prefix = IvuRedaction::redactSecrets(pointerPrefix);
    std::lock_guard guard(readLock_);
    RadarSql::Statement statement(
        prepareRead("SELECT project FROM rows WHERE source = ? AND substr(pointer, 1, length(?)) = ? LIMIT 1"));
    sqlite3_stmt* s = statement.get();
    bind(s, {std::string(RadarWords::raw(source)), prefix, prefix}, readDB_, "read.closed");
    if (sqlite3_step(s) != SQLITE_ROW) return std::nullopt;
    return RadarSql::text(s, 0);
}

long long RadarIndex::count(RadarSource source) const {
    std::lock_guard guard(readLock_);
    RadarSql::Statement statement(prepareRead("SELECT count(*) FROM rows WHERE source = ?"));
    bind(statement.get(), {std::string(RadarWords::raw(source))}, readDB_, "read.closed");
    // `count(*)` always yields one row, so a missing row means SQLite failed.
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        throw IndexError::sqlite(RadarSql::failure("count", readDB_, "read.closed"));
    return sqlite3_column_int64(statement.get(), 0);
}

long long RadarIndex::count() const {
    std::lock_guard guard(readLock_);
    RadarSql::Statement statement(prepareRead("SELECT count(*) FROM rows"));
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        throw IndexError::sqlite(RadarSql::failure("count", readDB_, "read.closed"));
    return sqlite3_column_int64(statement.get(), 0);
}

}  // namespace qevkit
