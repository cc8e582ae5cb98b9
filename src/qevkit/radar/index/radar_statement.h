#pragma once
#include <sqlite3.h>

#include <string>

namespace qevkit::RadarSql {

// Finalises the statement on every path.
class Statement {
public:
    explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
    ~Statement() {
        if (statement_) sqlite3_finalize(statement_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

// "<word>:<message of the connection>", or "<word>:<closed word>".
inline std::string failure(const char* word, sqlite3* connection, const char* closedWord) {
    return std::string(word) + ":" + (connection ? sqlite3_errmsg(connection) : closedWord);
}

inline std::string text(sqlite3_stmt* statement, int column) {
    const auto* bytes = sqlite3_column_text(statement, column);
    if (!bytes) return {};
    return std::string(reinterpret_cast<const char*>(bytes),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace qevkit::RadarSql
