// The findings scan over 20 watch roots holding 10,000 records of 2-20 KB:
// cold (every record read and parsed) and warm (the stamp cache holds every
// record), in records per second. Baselines in the same run: reading the
// same files' bytes without parsing (for the cold scan), and listing the
// folders and stat-ing each record (for the warm scan). "Cold" means the
// review cache is empty; the files are in the page cache either way.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/records/qev_attribution_claims.h"
#include "qevkit/review/records/qev_review_cache.h"
#include "qevkit/review/records/qev_review_scan.h"
#include "qevkit/review/records/qev_watch_roots.h"

namespace {

constexpr int kRoots = 20;
// VANTOREL_SCAN_BENCH_RECORDS sets another count (the scale figures use 30,000).
const int kRecords = [] {
    const char* wanted = std::getenv("VANTOREL_SCAN_BENCH_RECORDS");
    return wanted && std::atoi(wanted) > 0 ? std::atoi(wanted) : 10'000;
}();

std::string isoTime(int minutes) {
    const std::time_t t = 1'740'000'000 + minutes * 60;
    char text[32];
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// One record as the review worker writes it, grown with findings until it
// reaches `target` bytes.
std::string record(const std::string& root, int n, std::size_t target, std::mt19937& rng) {
    static const char* seats[] = {"zizev", "echo", "zen", "obsidian"};
    static const char* severities[] = {"INFO", "LOW", "MED", "HIGH", "CRITICAL"};
    nlohmann::ordered_json r;
    r["id"] = "qev_" + std::to_string(n);
    r["created_at"] = isoTime(n);
    r["project"] = {
        {"id", "p" + std::to_string(n % kRoots)}, {"display_name", "Project"}, {"repo_root", root}, {"branch", "main"}};
    r["trigger"] = {{"event", "Stop"}, {"source", "claude-code"}, {"session_id", "s-" + std::to_string(n)}};
    r["scope"] = "last-commit";
    r["model"] = "deepseek/deepseek-v4-flash";
    r["cost_usd"] = 0.0125;
    r["headline"] = "QEV · review of the last commit";
    r["panel"] = {{"complete", true},
                  {"expected", 4},
                  {"failReasons", nlohmann::json::array()},
                  {"ran", {"echo", "obsidian", "zen", "zizev"}},
                  {"failed", nlohmann::json::array()}};
    r["target"] = {{"kind", "commit"}, {"commit_short", "1a2b3c4"}, {"file_count", 3},
                   {"files_shown", 3}, {"files_truncated", false},  {"diff_truncated", false}};
    for (const char* seat : seats)
        r["members"][seat] = {{"ran", true},
                              {"verdict", "FLAG"},
                              {"summary", "found a few things"},
                              {"model", "m"},
                              {"provider", "openrouter"},
                              {"duration_ms", 8123},
                              {"findings", nlohmann::json::array()}};
    const std::string words = "the index may run past the end of the buffer when the input is empty and ";
    int finding = 0;
    std::size_t size = r.dump(2).size();
    while (size < target) {
        const char* seat = seats[finding % 4];
        std::string detail;
        const int repeat = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < repeat; ++i) detail += words;
        nlohmann::ordered_json item = {{"severity", severities[rng() % 5]},
                                       {"title", "Finding " + std::to_string(finding)},
                                       {"detail", detail},
                                       {"file", "src/module" + std::to_string(finding) + ".c"},
                                       {"line", 10 + finding},
                                       {"evidence", "buf[i] = value;"},
                                       {"fingerprint", "fp-" + std::to_string(n) + "-" + std::to_string(finding)}};
        size += item.dump(2).size() + 16;  // its indentation in the record, near enough
        r["members"][seat]["findings"].push_back(std::move(item));
        ++finding;
    }
    return r.dump(2);
}

struct Corpus {
    std::string home;
    std::vector<std::string> roots;
    std::size_t bytes = 0;

    Corpus() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantorel-scan-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        home = pattern;
        std::mt19937 rng(20250301);
        std::uniform_int_distribution<std::size_t> size(2 * 1024, 20 * 1024);
        for (int i = 0; i < kRoots; ++i) {
            const std::string root = home + "/project" + std::to_string(i);
            std::filesystem::create_directories(root + "/.qev/findings");
            roots.push_back(root);
        }
        for (int n = 0; n < kRecords; ++n) {
            const std::string& root = roots[static_cast<std::size_t>(n % kRoots)];
            const std::string text = record(root, n, size(rng), rng);
            std::ofstream(root + "/.qev/findings/qev_" + std::to_string(n) + ".json") << text;
            bytes += text.size();
        }
    }
    ~Corpus() {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
};

Corpus& corpus() {
    static Corpus instance;
    return instance;
}

bool isRecord(const char* name) {
    const std::string_view n(name);
    return n.starts_with("qev_") && n.ends_with(".json");
}

// The baselines walk the folders the same way the listing does.
template <class PerFile>
std::int64_t eachRecord(PerFile perFile) {
    std::int64_t count = 0;
    for (const auto& root : corpus().roots) {
        const std::string folder = root + "/.qev/findings";
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) continue;
        while (const dirent* entry = ::readdir(dir)) {
            if (!isRecord(entry->d_name)) continue;
            perFile(folder + "/" + entry->d_name);
            ++count;
        }
        ::closedir(dir);
    }
    return count;
}

std::optional<double> readBytesSeconds;
std::optional<double> listStatSeconds;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadRecordBytes(benchmark::State& state) {
    corpus();
    double total = 0;
    std::string buffer;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto n = eachRecord([&](const std::string& path) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) return;
            struct stat st {};
            ::fstat(fd, &st);
            buffer.resize(static_cast<std::size_t>(st.st_size));
            benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
            ::close(fd);
        });
        benchmark::DoNotOptimize(n);
        total += secondsSince(start);
    }
    readBytesSeconds = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(corpus().bytes));
}
BENCHMARK(BM_ReadRecordBytes)->Unit(benchmark::kMillisecond);

void BM_ListAndStatRecords(benchmark::State& state) {
    corpus();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto n = eachRecord([](const std::string& path) {
            struct stat st {};
            benchmark::DoNotOptimize(::lstat(path.c_str(), &st));
        });
        benchmark::DoNotOptimize(n);
        total += secondsSince(start);
    }
    listStatSeconds = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ListAndStatRecords)->Unit(benchmark::kMillisecond);

struct ScanRig {
    qevkit::QevConfig config;
    qevkit::InMemoryDefaults defaults;
    qevkit::QevService::CanonicalRootCache roots{corpus().home};
    qevkit::QevService::ClaimLog claims;
    qevkit::SystemClock clock;
    qevkit::QevScanContext context{defaults, roots, claims, clock};

    ScanRig() { config.watchRoots = corpus().roots; }
};

void report(benchmark::State& state, double total, std::int64_t parses, std::int64_t reviews,
            const std::optional<double>& baseline, const char* name) {
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["parses"] = static_cast<double>(parses);
    state.counters["reviews"] = static_cast<double>(reviews);
    if (baseline) state.counters[name] = total / static_cast<double>(state.iterations()) / *baseline;
}

void BM_ColdScan(benchmark::State& state) {
    ScanRig rig;
    double total = 0;
    std::int64_t parses = 0, reviews = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        qevkit::QevReviewCache cache;
        auto pass = qevkit::QevService::scanReviews(rig.config, cache, rig.context);
        total += secondsSince(start);
        parses = pass.parses;
        reviews = static_cast<std::int64_t>(pass.reviews->size());
    }
    report(state, total, parses, reviews, readBytesSeconds, "x_read_bytes");
}
BENCHMARK(BM_ColdScan)->Unit(benchmark::kMillisecond);

void BM_WarmScan(benchmark::State& state) {
    ScanRig rig;
    qevkit::QevReviewCache cache;
    qevkit::QevService::scanReviews(rig.config, cache, rig.context);
    double total = 0;
    std::int64_t parses = 0, reviews = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto pass = qevkit::QevService::scanReviews(rig.config, cache, rig.context);
        total += secondsSince(start);
        parses = pass.parses;
        reviews = static_cast<std::int64_t>(pass.reviews->size());
    }
    report(state, total, parses, reviews, listStatSeconds, "x_list_stat");
}
BENCHMARK(BM_WarmScan)->Unit(benchmark::kMillisecond);

}  // namespace
