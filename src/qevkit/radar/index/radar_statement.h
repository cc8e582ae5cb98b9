/*
 * Holds small SQLite helpers for radar queries: a statement alias, column text, and error strings
 * that still work once a connection is closed.
 */
#pragma once
#include <sqlite3.h>

#include <string>

#include "qevkit/foundation/files/sqlite_statement.h"

namespace qevkit::RadarSql {

using Statement = SqliteStatement;

// "<word>:<message of the connection>", or "<word>:<closed word>".
inline std::string failure(const char* word, sqlite3* connection, const char* closedWord) {
    return std::string(word) + ":" + (connection ? sqlite3_errmsg(connection) : closedWord);
}

inline std::string text(sqlite3_stmt* statement, int column) { return sqliteColumnText(statement, column); }

}  // namespace qevkit::RadarSql
