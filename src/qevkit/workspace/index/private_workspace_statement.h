/*
 * Helpers for the private workspace index's SQL layer. Values to bind are carried as a three-way
 * variant and bound by position. Each row is read back column by column into a source record.
 * Instants are stored as fractional seconds since the epoch, so secondsSince1970 and timePointOf
 * must stay inverses of each other. The statement's select list must match the column order that
 * record reads.
 */
#pragma once
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "qevkit/foundation/files/sqlite_statement.h"
#include "qevkit/workspace/index/private_workspace_index_types.h"

namespace qevkit::PrivateWorkspaceSql {

using Statement = SqliteStatement;

using Binding = std::variant<std::string, std::int64_t, double>;

// False when SQLite refused the value.
inline bool bind(const Binding& binding, int index, sqlite3_stmt* statement) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the variant may die before the statement
    // steps. Length -1 reads up to the first NUL, so any text after an embedded NUL is dropped.
    if (const auto* text = std::get_if<std::string>(&binding))
        return sqlite3_bind_text(statement, index, text->c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
    if (const auto* number = std::get_if<std::int64_t>(&binding))
        return sqlite3_bind_int64(statement, index, *number) == SQLITE_OK;
    // The variant has only three alternatives, so neither string nor integer means it holds a
    // double.
    return sqlite3_bind_double(statement, index, std::get<double>(binding)) == SQLITE_OK;
}

// Binds the values at 1, 2, 3 ...; the failure message ("bind: " and
// SQLite's text) when one is refused.
inline std::optional<std::string> bindAll(const std::vector<Binding>& bindings, sqlite3_stmt* statement,
                                          sqlite3* connection) {
    // SQLite parameters start at 1, hence i + 1. Binding stops at the first refusal, and the
    // values bound before it stay bound.
    for (std::size_t i = 0; i < bindings.size(); ++i)
        if (!bind(bindings[i], static_cast<int>(i + 1), statement))
            return std::string("bind: ") + sqlite3_errmsg(connection);
    return std::nullopt;
}

inline std::string text(sqlite3_stmt* statement, int column) { return sqliteColumnText(statement, column); }

inline double secondsSince1970(TimePoint at) { return std::chrono::duration<double>(at.time_since_epoch()).count(); }

inline TimePoint timePointOf(double seconds) {
    // duration_cast truncates toward zero anything finer than the clock's tick. For example, with
    // a millisecond tick, 1.2345 seconds becomes 1234 ms.
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds)));
}

// The current row: id, relative_path, source_kind, provenance, byte_count,
// modified_time, sha256, searchable_text.
inline PrivateWorkspaceSourceRecord record(sqlite3_stmt* statement) {
    PrivateWorkspaceSourceRecord out;
    out.id = text(statement, 0);
    out.relativePath = text(statement, 1);
    // An unrecognised kind string falls back to repositoryFile rather than failing the row.
    out.sourceKind =
        privateWorkspaceSourceKind(text(statement, 2)).value_or(PrivateWorkspaceSourceKind::repositoryFile);
    out.provenance = text(statement, 3);
    out.byteCount = sqlite3_column_int64(statement, 4);
    out.modifiedAt = timePointOf(sqlite3_column_double(statement, 5));
    out.sha256 = text(statement, 6);
    out.searchableText = text(statement, 7);
    return out;
}

}  // namespace qevkit::PrivateWorkspaceSql
