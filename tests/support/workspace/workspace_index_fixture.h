/*
 * Test helpers for the private workspace index, all keyed to the current TestEnv's root. They give
 * each test an empty repository folder and a database path, open an index with a manual clock,
 * list every row a search returns, and read single values straight from the database file. Callers
 * open the index first, then use allRows on it or sqlValue on the same database path.
 */
#pragma once
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/workspace/index/private_workspace_index.h"
#include "support/test_env.h"

namespace workspacetest {

// The test's repository folder, created empty.
inline std::string repository() {
    const std::string path = testsupport::TestEnv::current().root + "/repo";
    // Writing a placeholder file brings the folder into being; removing it at once leaves the
    // folder present and empty.
    testsupport::writeFile(path + "/.keep-folder", "");
    std::remove((path + "/.keep-folder").c_str());
    return path;
}

inline std::string databaseFile() { return testsupport::TestEnv::current().root + "/db/index.sqlite"; }

// Returns nullptr when the index cannot be opened, so callers can assert on it instead of
// unwrapping the result.
inline std::unique_ptr<qevkit::PrivateWorkspaceIndex> open(
    const std::string& root, std::optional<std::string> database = databaseFile(),
    const std::vector<qevkit::PrivateWorkspaceArtifactRoot>& artifacts = {}) {
    // One static clock serves every index opened in the process, so the lambda reaches it without
    // a capture and its time is shared across tests.
    static qevkit::ManualClock clock;
    auto index = qevkit::PrivateWorkspaceIndex::open(root, database, artifacts, testsupport::TestEnv::current().paths,
                                                     [] { return clock.now(); });
    if (!index) return nullptr;
    return std::move(*index);
}

// Fixed budget values for tests that want the index not to be held back.
inline qevkit::PrivateWorkspaceIndexBudget wide() { return {20'000, 536'870'912}; }

// Every row the index shows, in its search order.
inline std::vector<qevkit::PrivateWorkspaceSourceRecord> allRows(qevkit::PrivateWorkspaceIndex& index,
                                                                 const std::string& query = "") {
    // The 10'000 limit caps what is returned, and a failed search yields an empty list, so a
    // failure reads the same as an empty index.
    auto found = index.search({.query = query, .sourceKinds = {}, .provenances = {}, .limit = 10'000});
    return found ? found->records : std::vector<qevkit::PrivateWorkspaceSourceRecord>{};
}

// One value of a statement run on a connection of its own.
inline std::string sqlValue(const std::string& database, const std::string& sql) {
    // Returns "" when the file will not open, the statement fails, it yields no row, or its first
    // column is NULL; only the first column of the first row is read.
    sqlite3* handle = nullptr;
    std::string out;
    if (sqlite3_open_v2(database.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            if (text) out = reinterpret_cast<const char*>(text);
        }
        sqlite3_finalize(statement);
    }
    // sqlite3 hands back a handle even when opening fails, so it is closed on every path.
    sqlite3_close(handle);
    return out;
}

}  // namespace workspacetest
