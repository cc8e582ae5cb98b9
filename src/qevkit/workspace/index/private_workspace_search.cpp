/*
 * Answers text searches over the sources table and reports process and index resource figures.
 * search splits the query into lowercase tokens, builds one SQL statement whose placeholders are
 * bound in the order they were added, and records its latency. telemetrySnapshot samples CPU,
 * memory and database size and reads that latency back; both run under the index lock.
 */
#include <sqlite3.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/workspace/index/private_workspace_index.h"
#include "qevkit/workspace/index/private_workspace_statement.h"
#include "qevkit/workspace/index/process_telemetry.h"

namespace qevkit {

// Lowercases the whole query, then splits it on Unicode white space. Runs of spaces give no empty
// tokens, so "Foo  bar" gives foo and bar, and a blank query gives none.
std::vector<std::string> PrivateWorkspaceIndex::normalizedQueryTokens(const std::string& query) {
    const std::string lowered = UnicodeText::lowercased(query);
    std::vector<std::string> tokens;
    const auto* bytes = reinterpret_cast<const uint8_t*>(lowered.data());
    const auto length = static_cast<int32_t>(lowered.size());
    int32_t start = 0;
    int32_t i = 0;
    while (i < length) {
        const int32_t at = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // Bytes that are not valid UTF-8 give a negative c and stay part of the current token.
        if (c >= 0 && u_isUWhiteSpace(c)) {
            if (at > start) tokens.emplace_back(lowered.substr(start, at - start));
            start = i;
        }
    }
    if (length > start) tokens.emplace_back(lowered.substr(start));
    return tokens;
}

PrivateWorkspaceResult<PrivateWorkspaceSearchResponse> PrivateWorkspaceIndex::search(
    const PrivateWorkspaceSearchOptions& options) {
    if (options.limit < 1 || options.limit > maxSearchLimit)
        return std::unexpected(PrivateWorkspaceIndexError::invalidSearchLimit());
    std::lock_guard guard(lock_);
    const std::uint64_t start = ProcessTelemetry::monotonicNanoseconds();

    using PrivateWorkspaceSql::Binding;
    std::string sql =
        "SELECT id, relative_path, source_kind, provenance, byte_count,\n"
        "       modified_time, sha256, searchable_text\n"
        "FROM sources\n"
        "WHERE lower(relative_path) NOT LIKE '%.ds_store'";
    std::vector<Binding> bindings;
    // Every token must appear in the path or in the text; with no tokens, only the other filters
    // apply.
    for (const auto& token : normalizedQueryTokens(options.query)) {
        sql += " AND (instr(lower(relative_path), ?) > 0 OR instr(lower(searchable_text), ?) > 0)";
        bindings.emplace_back(token);
        bindings.emplace_back(token);
    }
    const auto placeholders = [](std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) out += i == 0 ? "?" : ",?";
        return out;
    };
    if (!options.sourceKinds.empty()) {
        std::vector<std::string> raws;
        for (const auto kind : options.sourceKinds) raws.emplace_back(rawValue(kind));
        // Sorting the raw values gives the same SQL text and binding order for the same set.
        std::ranges::sort(raws);
        sql += " AND source_kind IN (" + placeholders(raws.size()) + ")";
        for (auto& raw : raws) bindings.emplace_back(std::move(raw));
    }
    if (!options.provenances.empty()) {
        sql += " AND provenance IN (" + placeholders(options.provenances.size()) + ")";
        for (const auto& label : options.provenances) bindings.emplace_back(label);
    }
    // Ties on path are broken by kind and then id, so results come in a fixed order; the limit is
    // the last placeholder.
    sql += " ORDER BY relative_path COLLATE BINARY ASC, source_kind COLLATE BINARY ASC, id COLLATE BINARY ASC LIMIT ?";
    bindings.emplace_back(static_cast<std::int64_t>(options.limit));

    auto prepared = prepare(sql);
    if (!prepared) return std::unexpected(prepared.error());
    const PrivateWorkspaceSql::Statement statement(*prepared);
    if (auto refused = PrivateWorkspaceSql::bindAll(bindings, statement.get(), database_))
        return std::unexpected(PrivateWorkspaceIndexError::sqlite(*refused));
    PrivateWorkspaceSearchResponse response;
    response.query = options.query;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        response.records.push_back(PrivateWorkspaceSql::record(statement.get()));
    if (rc != SQLITE_DONE)
        return std::unexpected(
            PrivateWorkspaceIndexError::sqlite(std::string("search step: ") + sqlite3_errmsg(database_)));
    const std::uint64_t end = ProcessTelemetry::monotonicNanoseconds();
    // Converts nanoseconds to milliseconds; only a successful search updates the stored latency.
    response.queryDurationMilliseconds = static_cast<double>(end - start) / 1'000'000.0;
    lastQueryLatencyMilliseconds_ = response.queryDurationMilliseconds;
    return response;
}

// The first call, or a call whose clock reading is not later than the stored one, gives none and
// only stores a reading. Later calls divide CPU seconds used by seconds elapsed, so 0.5 CPU
// seconds over 1 second gives 50.
std::optional<double> PrivateWorkspaceIndex::sampleCPUUsagePercent() {
    const auto cpu = ProcessTelemetry::cpuSeconds();
    if (!cpu) return std::nullopt;
    const std::uint64_t now = ProcessTelemetry::monotonicNanoseconds();
    std::optional<double> percent;
    if (previousCPUReading_ && previousCPUReading_->monotonicNanoseconds < now) {
        const double elapsed = static_cast<double>(now - previousCPUReading_->monotonicNanoseconds) / 1e9;
        // A CPU reading lower than the previous one counts as 0, not as a negative value.
        if (elapsed > 0) percent = std::max(*cpu - previousCPUReading_->cpuSeconds, 0.0) / elapsed * 100.0;
    }
    previousCPUReading_ = CPUReading{*cpu, now};
    return percent;
}

PrivateWorkspaceResourceTelemetry PrivateWorkspaceIndex::telemetrySnapshot() {
    std::lock_guard guard(lock_);
    PrivateWorkspaceResourceTelemetry out;
    out.cpuUsagePercent = sampleCPUUsagePercent();
    out.residentMemoryBytes = ProcessTelemetry::residentMemoryBytes();
    struct stat status {};
    // Only the database file itself is measured; if stat fails, the size stays absent.
    if (::stat(databasePath_.c_str(), &status) == 0) out.indexSizeBytes = static_cast<std::int64_t>(status.st_size);
    out.lastQueryLatencyMilliseconds = lastQueryLatencyMilliseconds_;
    out.queueDepth = 0;
    // Without a clock, the capture time is the default TimePoint.
    out.capturedAt = now_ ? now_() : TimePoint{};
    return out;
}

}  // namespace qevkit
