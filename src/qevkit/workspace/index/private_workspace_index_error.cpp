/*
 * Turns a PrivateWorkspaceIndexError into the sentence shown to the user. The text is chosen by
 * kind, and the stored path or message is appended only for the kinds whose factories fill them.
 */
#include "qevkit/workspace/index/private_workspace_index_error.h"

namespace qevkit {

std::string PrivateWorkspaceIndexError::description() const {
    switch (kind_) {
        case Kind::rootUnavailable: return "Private workspace index root is unavailable: " + path_;
        case Kind::invalidArtifactRoot: return "Invalid private workspace artifact root: " + message_;
        case Kind::databaseUnavailable:
            return "Private workspace index database is unavailable at " + path_ + ": " + message_;
        case Kind::sqlite: return "Private workspace index SQLite error: " + message_;
        case Kind::invalidBudget: return "Index budgets must have positive maxFiles and maxBytes.";
        case Kind::invalidSearchLimit: return "Search limit must be between 1 and 10,000.";
    }
    // Reached only for a kind value outside the enumerators, and yields an empty message.
    return {};
}

}  // namespace qevkit
