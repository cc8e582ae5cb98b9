#pragma once
#include <sqlite3.h>

#include <string>

#include "qevkit/radar/rows/radar_row.h"
#include "support/test_env.h"

namespace testsupport {

// A plain local row of a review record, dated when `seconds` is not 0.
inline qevkit::RadarRow radarRow(const std::string& id, const std::string& title, const std::string& rootID = "r1",
                                 long long seconds = 0) {
    qevkit::RadarRow row;
    row.id = id;
    row.source = qevkit::RadarSource::qevRecord;
    row.rootID = rootID;
    row.project = "alpha";
    row.pointer = ".qev/findings/" + id + ".json";
    row.category = "code";
    row.categoryBasis = qevkit::RadarCategoryBasis::derived;
    row.severity = qevkit::RadarSeverity::high;
    row.reviewState = qevkit::RadarReviewState::completeWithFindings;
    if (seconds != 0) {
        row.occurredAt = qevkit::TimePoint{std::chrono::seconds{seconds}};
        row.dating = qevkit::RadarDating::recorded;
    }
    row.title = title;
    return row;
}

inline std::string radarIndexPath() { return TestEnv::current().paths.supportFolder + "/radar-index.sqlite"; }

// Runs one statement on its own connection to the file; SQLite's message
// on failure, "" on success.
inline std::string radarSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    return message;
}

// The first column of the first line of a query, as text.
inline std::string radarSqlValue(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
        sqlite3_column_text(s, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

}  // namespace testsupport
