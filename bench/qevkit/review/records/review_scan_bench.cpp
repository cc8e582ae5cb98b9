// The findings scan over 20 watch roots holding 10,000 records of 2-20 KB:
// cold (every record read and parsed) and warm (the stamp cache holds every
// record), in records per second. Baselines in the same run: reading the
// same files' bytes without parsing (for the cold scan), and listing the
// folders and stat-ing each record (for the warm scan). "Cold" means the
// review cache is empty; the files are in the page cache either way. The
// scans read and parse on three threads, as the application's refresh does;
// the cold scan and the memory tally with the findings' long texts kept (/0)
// and left out to be read again (/1), as the refresh leaves them.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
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
#include <unordered_set>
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

// Records go to the roots in turn (n % kRoots), so each root's findings folder holds about
// kRecords / 20 files.
constexpr int kRoots = 20;
// This thread count is passed to every QevReviewCache the scans build.
constexpr unsigned kParseThreads = 3;
// VANTOREL_SCAN_BENCH_RECORDS sets another count (the scale figures use 30,000).
const int kRecords = [] {
    // If the variable is unset, not a number or not positive, atoi gives 0 or less and the count
    // falls back to 10,000.
    const char* wanted = std::getenv("VANTOREL_SCAN_BENCH_RECORDS");
    return wanted && std::atoi(wanted) > 0 ? std::atoi(wanted) : 10'000;
}();

// The minutes are added to a fixed base second and formatted in UTC with gmtime_r. Record n
// therefore gets a creation time n minutes after the base, and 32 bytes is more than enough for
// the 20-character result.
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
    // ordered_json keeps keys in the order they are inserted, so the dump has its fields in the
    // order written here.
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
    // Each seat starts with an empty findings array that the loop below fills.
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
    // Growth is estimated, not measured: the start is the pretty-printed record with no findings,
    // and each finding adds its own dump plus 16 bytes. The loop stops at the first estimate that
    // reaches `target`, so a file can land somewhat off its target.
    std::size_t size = r.dump(2).size();
    while (size < target) {
        // Findings go to the seats in turn, so finding 5 goes to echo.
        const char* seat = seats[finding % 4];
        std::string detail;
        // The detail holds one to four copies of the sentence. Because `rng` is the corpus
        // generator, the texts depend only on the seed.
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

// This makes a temporary home holding 20 project roots, each with a .qev/findings folder, and
// writes every record there. `bytes` sums the record sizes for the bytes-per-second figure.
struct Corpus {
    std::string home;
    std::vector<std::string> roots;
    std::size_t bytes = 0;

    Corpus() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantorel-scan-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so `pattern` then names the folder it created; if
        // it fails, this throws before any file is written.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        home = pattern;
        // The fixed seed makes the record sizes and contents the same on every run.
        std::mt19937 rng(20250301);
        // Sizes are drawn uniformly from 2,048 to 20,480 bytes inclusive.
        std::uniform_int_distribution<std::size_t> size(2 * 1024, 20 * 1024);
        for (int i = 0; i < kRoots; ++i) {
            const std::string root = home + "/project" + std::to_string(i);
            std::filesystem::create_directories(root + "/.qev/findings");
            roots.push_back(root);
        }
        for (int n = 0; n < kRecords; ++n) {
            const std::string& root = roots[static_cast<std::size_t>(n % kRoots)];
            const std::string text = record(root, n, size(rng), rng);
            // Files are named qev_<n>.json, which is what isRecord accepts.
            std::ofstream(root + "/.qev/findings/qev_" + std::to_string(n) + ".json") << text;
            bytes += text.size();
        }
    }
    ~Corpus() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(home, ignored);
    }
};

// The corpus is created on the first call; the baselines call this before their timed loops so the
// writing is not timed.
Corpus& corpus() {
    static Corpus instance;
    return instance;
}

// The name must start with "qev_" and end with ".json": "qev_7.json" passes, while ".", ".." and
// "qev_7.json.tmp" do not.
bool isRecord(const char* name) {
    const std::string_view n(name);
    return n.starts_with("qev_") && n.ends_with(".json");
}

// The baselines walk the folders the same way the listing does.
template <class PerFile>
std::int64_t eachRecord(PerFile perFile) {
    // For each root this opens the findings folder, skips a folder that fails to open, and calls
    // perFile with each matching full path. The count covers every matching entry, even ones
    // perFile then fails to open.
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

// These hold the baselines' mean seconds per pass for the later ratios. They stay empty when a
// baseline did not run first, and then the ratio counter is left out.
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
            // With O_NOFOLLOW the open fails on a symbolic link, and the callback then returns
            // without reading.
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) return;
            struct stat st {};
            ::fstat(fd, &st);
            // The buffer is reused and sized to the file, so each record is read with one call
            // into it.
            buffer.resize(static_cast<std::size_t>(st.st_size));
            benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
            ::close(fd);
        });
        benchmark::DoNotOptimize(n);
        total += secondsSince(start);
    }
    // Timing with its own steady clock gives a per-pass figure in seconds that the scans divide
    // by.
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
            // Only lstat runs per record here, with no open or read, matching a listing that
            // checks stamps.
            benchmark::DoNotOptimize(::lstat(path.c_str(), &st));
        });
        benchmark::DoNotOptimize(n);
        total += secondsSince(start);
    }
    listStatSeconds = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ListAndStatRecords)->Unit(benchmark::kMillisecond);

// The members are built in declaration order, so `context` is made after the defaults, root cache,
// claim log and clock it takes. The root cache is based at the corpus home, and the watch roots
// are the corpus's 20 roots.
struct ScanRig {
    qevkit::QevConfig config;
    qevkit::InMemoryDefaults defaults;
    qevkit::QevService::CanonicalRootCache roots{corpus().home};
    qevkit::QevService::ClaimLog claims;
    qevkit::SystemClock clock;
    qevkit::QevScanContext context{defaults, roots, claims, clock};

    ScanRig() { config.watchRoots = corpus().roots; }
};

// `parses` and `reviews` come from the last pass. The ratio is this benchmark's mean seconds per
// pass over the baseline's: 0.5 s against 0.1 s gives 5.
void report(benchmark::State& state, double total, std::int64_t parses, std::int64_t reviews,
            const std::optional<double>& baseline, const char* name) {
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["parses"] = static_cast<double>(parses);
    state.counters["reviews"] = static_cast<double>(reviews);
    if (baseline) state.counters[name] = total / static_cast<double>(state.iterations()) / *baseline;
}

// The argument: 1 leaves the findings' long texts out, as the application's
// refresh does; 0 keeps them.
qevkit::QevReviewCache::Bodies benchBodies(const benchmark::State& state) {
    // Any nonzero argument selects readAgain.
    return state.range(0) ? qevkit::QevReviewCache::Bodies::readAgain : qevkit::QevReviewCache::Bodies::kept;
}

void BM_ColdScan(benchmark::State& state) {
    ScanRig rig;
    double total = 0;
    std::int64_t parses = 0, reviews = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A fresh cache every iteration keeps every record parsed again, and building that cache
        // falls inside the timed span.
        qevkit::QevReviewCache cache(kParseThreads, benchBodies(state));
        auto pass = qevkit::QevService::scanReviews(rig.config, cache, rig.context);
        total += secondsSince(start);
        parses = pass.parses;
        reviews = static_cast<std::int64_t>(pass.reviews->size());
    }
    report(state, total, parses, reviews, readBytesSeconds, "x_read_bytes");
}
BENCHMARK(BM_ColdScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WarmScan(benchmark::State& state) {
    ScanRig rig;
    // This cache is built with the thread count only and filled by one untimed scan, so the timed
    // passes find every record already cached.
    qevkit::QevReviewCache cache(kParseThreads);
    qevkit::QevService::scanReviews(rig.config, cache, rig.context);
    double total = 0;
    std::int64_t parses = 0, reviews = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto pass = qevkit::QevService::scanReviews(rig.config, cache, rig.context);
        total += secondsSince(start);
        // The last pass's parse count shows how many records the warm scan still parsed.
        parses = pass.parses;
        reviews = static_cast<std::int64_t>(pass.reviews->size());
    }
    report(state, total, parses, reviews, listStatSeconds, "x_list_stat");
}
BENCHMARK(BM_WarmScan)->Unit(benchmark::kMillisecond);

// Where the memory of a cold scan's reviews goes, with the cache that holds
// them kept alive: bytes malloc reports in use per review (mallinfo2, every
// arena), the share of the reviews' own structures (sizeof walks), of the
// texts' heap blocks and, among those, of the finding bodies (detail,
// evidence, disproof, fix), which no list or count shows. A text block
// shared between reviews counts once.
namespace memory {

// This estimates a malloc block: the request plus an 8-byte header, rounded up to 16, with at
// least 32. A request of 40 gives (40 + 23) / 16 * 16 = 48, and one of 10 gives 32.
std::size_t chunk(std::size_t bytes) { return std::max<std::size_t>(32, (bytes + 8 + 15) / 16 * 16); }

struct Tally {
    std::size_t structs = 0, texts = 0, bodies = 0;
    std::unordered_set<const void*> seen;

    // A capacity up to 15 counts nothing, taken as held inside the string object. Larger
    // capacities count one block for capacity + 1, so a capacity of 30 gives chunk(31) = 48.
    std::size_t of(const std::string& s) { return s.capacity() > 15 ? chunk(s.capacity() + 1) : 0; }
    std::size_t of(const std::optional<std::string>& s) { return s ? of(*s) : 0; }
    std::size_t of(const qevkit::QevSharedText& s) { return of(s.shared()); }
    // This matches shared text handles. Each pointee counts once by its address in `seen`, as a
    // block for a size_t plus a string, and then that string's own heap text.
    template <class Shared>
    requires requires(const Shared& s) { s.sharesWith(s); }
    std::size_t of(const Shared& s) {
        if (!s || !seen.insert(&*s).second) return 0;
        return chunk(sizeof(std::size_t) + sizeof(std::string)) + of(*s);
    }
    template <class... Texts>
    void text(const Texts&... t) {
        // The fold adds each argument's bytes, and the trailing 0 covers an empty pack.
        texts += (of(t) + ... + 0);
    }
    template <class... Texts>
    void body(const Texts&... t) {
        // Bodies are added to `texts` as well, so `bodies` is a share of `texts`.
        const std::size_t n = (of(t) + ... + 0);
        texts += n;
        bodies += n;
    }

    // A part held in a block of its own, shared blocks once.
    template <class T>
    void box(const qevkit::QevSharedBox<T>& b) {
        // Boxes use the same `seen` set, so a box shared by many reviews is counted once.
        if (b && seen.insert(&*b).second) structs += chunk(sizeof(std::size_t) + sizeof(T));
    }

    void add(const qevkit::QevReview& r) {
        // This counts the members vector's full capacity, including unused slots, as the review's
        // own structure.
        structs += sizeof r + r.members.capacity() * sizeof(qevkit::QevMemberResult);
        box(r.target);
        box(r.bodiesLeftOut);
        text(r.id, r.projectId, r.projectName, r.repoRoot, r.scope, r.headline, r.triggerEvent, r.triggerSource,
             r.model, r.path, r.status, r.claimedRepoRoot, r.readerLanguage, r.readerHeadline, r.triggerSessionId,
             r.triggerAgentId, r.triggerSessionCwd, r.targetCommit, r.projectBranch);
        for (const auto& m : r.members) {
            structs += m.findings.capacity() * sizeof(qevkit::QevFindingItem);
            text(m.name, m.verdict, m.summary, m.error, m.model, m.provider, m.effort, m.costSource);
            for (const auto& f : m.findings) {
                text(f.severity, f.title, f.file, f.domain, f.fingerprint, f.readerTitle, f.readerLanguage,
                     f.issueFingerprint);
                body(f.detail, f.evidence, f.disproof, f.fix);
            }
        }
    }
};

void BM_CachedMemory(benchmark::State& state) {
    ScanRig rig;
    double held = 0, trimmed = 0;
    Tally tally;
    std::size_t reviews = 0;
    for (auto _ : state) {
        ::malloc_trim(0);
        const auto before = ::mallinfo2();
        auto cache = std::make_unique<qevkit::QevReviewCache>(kParseThreads, benchBodies(state));
        auto pass = qevkit::QevService::scanReviews(rig.config, *cache, rig.context);
        const auto after = ::mallinfo2();
        ::malloc_trim(0);
        const auto afterTrim = ::mallinfo2();
        reviews = pass.reviews->size();
        held = static_cast<double>(after.uordblks - before.uordblks);
        // What stays mapped but free inside the heap after the pass.
        trimmed = static_cast<double>(after.fordblks) - static_cast<double>(afterTrim.fordblks);
        // The tally is reset each iteration, so the counters describe only the last pass. The
        // cache is still alive here, so the reviews it holds are still allocated.
        tally = Tally();
        for (const auto& r : *pass.reviews) tally.add(r);
    }
    // Using at least 1 keeps the per-review figures from dividing by zero when a pass finds no
    // reviews.
    const double n = static_cast<double>(std::max<std::size_t>(reviews, 1));
    state.counters["held_B_per_review"] = held / n;
    state.counters["structs_B_per_review"] = static_cast<double>(tally.structs) / n;
    state.counters["texts_B_per_review"] = static_cast<double>(tally.texts) / n;
    state.counters["bodies_B_per_review"] = static_cast<double>(tally.bodies) / n;
    state.counters["free_after_pass_MiB"] = trimmed / 1048576.0;
    state.counters["reviews"] = n;
}
// One iteration per argument means each figure comes from a single scan; /0 keeps the finding
// bodies and /1 leaves them out.
BENCHMARK(BM_CachedMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace memory

}  // namespace
