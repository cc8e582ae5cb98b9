#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/radar/rows/radar_filter.h"
#include "qevkit/radar/rows/radar_outcome.h"
#include "qevkit/radar/rows/radar_row.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qevkit {

// The radar's full-text index: one SQLite file in WAL mode with an FTS5
// table over the rows. A writing and a read-only connection, each under its
// own lock, so a search runs while an ingest writes. Adapters replace their
// rows one (adapter, root) scope at a time, all or nothing, with a record of
// how the read went. Every statement is a fixed text; values are bound.
class RadarIndex {
public:
    // Every failure of the index. `what()` is "radar.index:" and the message.
    class IndexError : public std::runtime_error {
    public:
        enum class Kind { sqlite, invalidLimit };
        static IndexError sqlite(const std::string& message);
        static IndexError invalidLimit(int limit);
        Kind kind() const { return kind_; }
        const std::string& message() const { return message_; }
        int limit() const { return limit_; }
        bool operator==(const IndexError& other) const {
            return kind_ == other.kind_ && message_ == other.message_ && limit_ == other.limit_;
        }

    private:
        IndexError(Kind kind, std::string message, int limit, const std::string& text)
            : std::runtime_error(text), kind_(kind), message_(std::move(message)), limit_(limit) {}
        Kind kind_;
        std::string message_;
        int limit_ = 0;
    };

    enum class App { vantorel, qevPipeline };

    static constexpr int schemaVersion = 2;
    static constexpr int minLimit = 1;
    static constexpr int maxLimit = 1000;

    // `<supportFolder>/radar-index.sqlite` (or the review pipeline's file).
    static std::string defaultDatabasePath(App app, const std::string& supportFolder);
    static bool fullTextSearchAvailable();

    // Opens or creates the file: folders walked refusing links (created
    // 0700), the file opened without following a link and set to 0600, then
    // both connections on the folder's real path. Throws IndexError.
    explicit RadarIndex(const std::string& databasePath);
    ~RadarIndex();
    RadarIndex(const RadarIndex&) = delete;
    RadarIndex& operator=(const RadarIndex&) = delete;

    const std::string& databasePath() const { return databasePath_; }

    // A file SQLite could not read, or one of a schema this build does not
    // know, is renamed beside itself (never deleted) and the index starts
    // empty: it is only a copy of its sources and fills on the next ingest.
    struct SetAside {
        enum class Why { spoiled, unknownVersion };
        Why why = Why::spoiled;
        std::string file;    // where the old file now is
        std::string detail;  // SQLite's message, or the version found
        bool operator==(const SetAside&) const = default;
    };
    // Set when this open set the old file aside.
    const std::optional<SetAside>& setAside() const { return setAside_; }

    // Replaces the scope's rows and records the run; all or nothing.
    void replaceRows(const std::string& adapter, const std::string& rootID, const std::vector<RadarRow>& rows,
                     const RadarIngestOutcome& outcome, TimePoint at,
                     const std::optional<std::string>& fingerprint = std::nullopt);
    // Drops every scope of `adapter` whose root is not kept.
    void retainRoots(const std::string& adapter, const std::set<std::string>& keeping);

    // Queries, on the reading connection.
    std::vector<RadarHit> search(const RadarFilter& filter) const;
    RadarFacets facets(const RadarFilter& filter) const;
    RadarCoverage coverage() const;
    struct LastRun {
        std::string outcome;
        long long rows = 0;
        std::optional<std::string> fingerprint;
        bool operator==(const LastRun&) const = default;
    };
    std::optional<LastRun> lastRun(const std::string& adapter, const std::string& rootID) const;
    std::optional<std::string> project(RadarSource source, const std::string& pointerPrefix) const;
    long long count(RadarSource source) const;
    long long count() const;

    // The FTS5 match expression of a user's text: each run of letters and
    // numbers as a quoted term, the last one a prefix; none without a term.
    static std::optional<std::string> matchExpression(std::string_view text);

    using Value = std::variant<std::monostate, std::string, std::int64_t, double>;

private:
    // Both connections on `path`; a file found spoiled while its tables are
    // made is set aside (once) and a new one opened instead.
    void open(const std::string& path);
    void close();
    std::string setAsideAndPrepare(const std::string& path, SetAside aside);
    void configure();
    void exec(const char* sql);
    sqlite3_stmt* prepareWrite(const char* sql);
    sqlite3_stmt* prepareRead(const std::string& sql) const;
    static void bind(sqlite3_stmt* statement, const std::vector<Value>& values, sqlite3* connection,
                     const char* closedWord);
    bool columnExists(const char* column, const char* table);
    void facetPass(const RadarFilter& filter, const std::optional<std::string>& match, RadarFacets& into) const;
    void basisPass(const RadarFilter& filter, const std::optional<std::string>& match, RadarFacets& into) const;
    // One grouped statement under the filter, each result line handed on.
    void groupedPass(const char* withMatch, const char* withoutMatch, const char* groupBy, const RadarFilter& filter,
                     const std::optional<std::string>& match, const char* word,
                     const std::function<void(sqlite3_stmt*)>& each) const;
    // Runs `body` in one immediate transaction: committed, or rolled back
    // and the first failure thrown.
    void inTransaction(const std::function<void()>& body);

    std::string databasePath_;
    std::optional<SetAside> setAside_;
    sqlite3* db_ = nullptr;
    mutable std::mutex lock_;
    sqlite3* readDB_ = nullptr;
    mutable std::mutex readLock_;
};

}  // namespace qevkit
