// The private workspace index over a tree of 20,000 text files holding
// 512 MiB in all, within the evidence workspace's budget. A first scan is
// measured against reading the same bytes, hashing them and inserting the
// same rows with raw SQLite (one prepared statement, one transaction) in the
// same run; an unchanged rescan against a plain lstat walk of the tree.
//   VANTOREL_WORKSPACE_BENCH_FILES  files in all (default 20,000)
//   VANTOREL_WORKSPACE_BENCH_BYTES  bytes in all (default 536,870,912)
//   VANTOREL_WORKSPACE_BENCH_DIR    parent folder (default /tmp)
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/workspace/index/private_workspace_index.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// Converts the steady-clock span to fractional milliseconds, so sub-millisecond phases still show
// in the counters.
double workspaceMillisSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

long long workspaceBenchSetting(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    // A variable that is set but not a number parses to 0 rather than falling back to the default.
    return text ? std::strtoll(text, nullptr, 10) : fallback;
}

// The tree's folder once it was made, for the clean-up at exit.
std::string workspaceBenchBuiltRoot;

struct WorkspaceBenchTree {
    std::string root;
    std::string repo;
    long long files = 0;
    long long bytes = 0;
};

// 100 files a folder, each a few lines of code-like text and one setting
// line that redaction rewrites, repeated up to the file's share of bytes.
const WorkspaceBenchTree& workspaceBenchTree() {
    // The lambda runs once per process, on the first benchmark that asks for the tree, and both
    // benchmarks then share the same files.
    static const WorkspaceBenchTree tree = [] {
        WorkspaceBenchTree t;
        t.files = workspaceBenchSetting("VANTOREL_WORKSPACE_BENCH_FILES", 20'000);
        t.bytes = workspaceBenchSetting("VANTOREL_WORKSPACE_BENCH_BYTES", 536'870'912);
        const char* dir = std::getenv("VANTOREL_WORKSPACE_BENCH_DIR");
        // The process id keeps concurrent runs in the same parent folder from writing into each
        // other's trees.
        t.root = std::string(dir ? dir : "/tmp") + "/vantorel-workspace-bench-" + std::to_string(::getpid());
        t.repo = t.root + "/repo";
        // Recorded before any file is written, so the clean-up at exit removes a partly built tree
        // too.
        workspaceBenchBuiltRoot = t.root;
        const std::string line = "static int parse_config(const char* text) { return lookup(text, 42); }\n";
        const std::string secret = "API_TOKEN = abcdefgh12345678 # rotated\n";
        // With the defaults, each share is 536,870,912 / 20,000 = 26,843 bytes, integer division
        // dropping the remainder.
        const long long each = t.bytes / t.files;
        std::string body;
        // The loop stops once one more code line would pass the share less 64 bytes; the 64 leave
        // room for the "// file N" header, at most 14 bytes at the default count. Every appended
        // line is at most one code line long, so each file stays under its share.
        while (static_cast<long long>(body.size()) + static_cast<long long>(line.size()) < each - 64)
            body += body.size() % 4096 < line.size() ? secret : line;
        for (long long i = 0; i < t.files; ++i) {
            const std::string folder = t.repo + "/src/m" + std::to_string(i / 100);
            // Folders are made on the first file of each hundred, so the default count gives m0 to
            // m199 under src.
            if (i % 100 == 0) fs::create_directories(folder);
            // The temporary stream is flushed and closed at the end of the statement; only the
            // header line differs between files.
            std::ofstream(folder + "/f" + std::to_string(i) + ".cpp", std::ios::binary) << "// file " << i << "\n"
                                                                                        << body;
        }
        return t;
    }();
    return tree;
}

// Reads every file, hashes it and inserts a row of the same shape with raw
// SQLite: what the scan cannot do with less.
double workspaceRawIngestMs(const WorkspaceBenchTree& tree, const std::string& database) {
    // The timing starts before opening the database, so the schema creation and the final commit
    // count against the raw path.
    const auto start = Steady::now();
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    // The rollback journal with full syncs, and one immediate transaction open before the first
    // insert, committed only after the last.
    sqlite3_exec(db,
                 "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;"
                 "CREATE TABLE sources (id TEXT PRIMARY KEY NOT NULL, root_id TEXT NOT NULL, relative_path TEXT "
                 "NOT NULL, source_kind TEXT NOT NULL, provenance TEXT NOT NULL, byte_count INTEGER NOT NULL, "
                 "modified_time REAL NOT NULL, sha256 TEXT NOT NULL, searchable_text TEXT NOT NULL, "
                 "UNIQUE(root_id, relative_path)); BEGIN IMMEDIATE TRANSACTION;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // Five of the nine columns are bound per file; the rest are constants that are the same for
    // every row.
    sqlite3_prepare_v2(db, "INSERT INTO sources VALUES (?, 'repository', ?, 'repository_file', 'x', ?, 0, ?, ?)", -1,
                       &insert, nullptr);
    // The recursive iterator also yields the m folders and src itself, which the next line skips.
    for (const auto& entry : fs::recursive_directory_iterator(tree.repo)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string path = entry.path().string();
        const std::string digest = qevkit::sha256Hex(bytes);
        // SQLITE_TRANSIENT makes SQLite copy the text at bind time, which the temporary digest of
        // the path needs, since it is destroyed at the end of this statement.
        sqlite3_bind_text(insert, 1, qevkit::sha256Hex(path).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, static_cast<sqlite3_int64>(bytes.size()));
        sqlite3_bind_text(insert, 4, digest.c_str(), -1, SQLITE_TRANSIENT);
        // Only the first 64 KiB become searchable text; at the default share of about 26.8 KB per
        // file, the whole file fits.
        sqlite3_bind_text(insert, 5, bytes.c_str(), static_cast<int>(std::min<std::size_t>(bytes.size(), 65'536)),
                          SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // A single commit for all rows, after the statement is finalized.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return workspaceMillisSince(start);
}

// Returns how many entries lie below the folder, counting folders as well as files: 1 src + 200 m
// folders + 20,000 files = 20,201 by default.
long long workspaceLstatWalk(const std::string& folder) {
    long long seen = 0;
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened counts as empty.
    if (!dir) return 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat status {};
        const std::string path = folder + "/" + name;
        // An entry that vanished or cannot be stated is neither counted nor descended into.
        if (::lstat(path.c_str(), &status) != 0) continue;
        ++seen;
        // lstat reports a symbolic link as a link, not as a folder, so links to folders are
        // counted but never followed.
        if (S_ISDIR(status.st_mode)) seen += workspaceLstatWalk(path);
    }
    ::closedir(dir);
    return seen;
}

// Home and support folder inside the tree, so whatever is put under them goes with the tree at
// exit.
qevkit::AppPaths workspaceBenchPaths(const WorkspaceBenchTree& tree) {
    qevkit::AppPaths paths;
    paths.home = tree.root;
    paths.supportFolder = tree.root + "/support";
    return paths;
}

void BM_ScanAgainstRawReadsAndInserts(benchmark::State& state) {
    const auto& tree = workspaceBenchTree();
    for (auto _ : state) {
        const std::string database = tree.root + "/scan.sqlite";
        // Removing the database first makes every timed scan a first scan over an empty index.
        fs::remove(database);
        // The clock lambda returns a default time point, so each time the index reads during the
        // scan is the same.
        auto index = qevkit::PrivateWorkspaceIndex::open(tree.repo, database, {}, workspaceBenchPaths(tree),
                                                         [] { return qevkit::TimePoint{}; });
        if (!index) {
            state.SkipWithError("index did not open");
            return;
        }
        const auto start = Steady::now();
        // The budget uses the default figures, not the environment settings that sized the tree.
        const auto report = (*index)->scan({20'000, 536'870'912}, std::nullopt);
        const double scanMs = workspaceMillisSince(start);
        const std::string raw = tree.root + "/raw.sqlite";
        fs::remove(raw);
        // The raw ingest runs after the scan and outside the manual time; its cost only shows in
        // the counters.
        const double rawMs = workspaceRawIngestMs(tree, raw);
        // Under UseManualTime, this scan time alone is what the benchmark reports.
        state.SetIterationTime(scanMs / 1000);
        // -1 marks a scan that returned no report.
        state.counters["files_inserted"] = report ? static_cast<double>(report->filesInserted) : -1;
        state.counters["budget_reached"] = report && report->didExhaustBudget ? 1 : 0;
        state.counters["scan_ms"] = scanMs;
        state.counters["raw_read_insert_ms"] = rawMs;
        state.counters["scan_over_raw"] = scanMs / rawMs;
    }
}
BENCHMARK(BM_ScanAgainstRawReadsAndInserts)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UnchangedRescanAgainstLstatWalk(benchmark::State& state) {
    const auto& tree = workspaceBenchTree();
    // Within one process, the database is new at first use, since the tree's folder carries the
    // process id.
    const std::string database = tree.root + "/rescan.sqlite";
    auto index = qevkit::PrivateWorkspaceIndex::open(tree.repo, database, {}, workspaceBenchPaths(tree),
                                                     [] { return qevkit::TimePoint{}; });
    // The first scan, outside the timed loop, fills the index so that the loop measures a rescan
    // with nothing changed.
    if (!index || !(*index)->scan({20'000, 536'870'912}, std::nullopt)) {
        state.SkipWithError("first scan failed");
        return;
    }
    for (auto _ : state) {
        const auto start = Steady::now();
        const auto report = (*index)->scan({20'000, 536'870'912}, std::nullopt);
        const double rescanMs = workspaceMillisSince(start);
        const auto walkStart = Steady::now();
        const long long entries = workspaceLstatWalk(tree.repo);
        const double walkMs = workspaceMillisSince(walkStart);
        // Only the rescan is reported as the iteration time; the lstat walk is the yardstick in
        // rescan_over_walk.
        state.SetIterationTime(rescanMs / 1000);
        state.counters["files_unchanged"] = report ? static_cast<double>(report->filesUnchanged) : -1;
        state.counters["entries_walked"] = static_cast<double>(entries);
        state.counters["rescan_ms"] = rescanMs;
        state.counters["lstat_walk_ms"] = walkMs;
        state.counters["rescan_over_walk"] = rescanMs / walkMs;
    }
}
BENCHMARK(BM_UnchangedRescanAgainstLstatWalk)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The tree goes when the program ends.
struct WorkspaceBenchCleanup {
    ~WorkspaceBenchCleanup() {
        std::error_code ignored;
        // Empty when no benchmark built the tree; the error-code overload keeps a failed removal
        // from throwing out of a destructor at exit.
        if (!workspaceBenchBuiltRoot.empty()) fs::remove_all(workspaceBenchBuiltRoot, ignored);
    }
} workspaceBenchCleanupAtExit;

}  // namespace
