// The live scan over a generated corpus of agent sessions (see
// live_scan_corpus.h for its size settings), against reading the same bytes
// with plain read() calls in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "live_scan_corpus.h"
#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/live/git/git_workspace_cache.h"
#include "qevkit/live/readers/json_object_strings.h"
#include "qevkit/live/readers/live_monitor.h"
#include "qevkit/live/scan/live_scan_driver.h"

namespace {

using livescanbench::Corpus;
using Steady = std::chrono::steady_clock;

// These constants come from the scan code itself, so readSameBytes reads the same windows the scan
// reads.
constexpr std::uint64_t kTail = qevkit::LiveMonitor::claudeTailWindow;
constexpr std::uint64_t kWindow = qevkit::LiveScanDriver::attributionByteWindow;
constexpr std::uint64_t kCursorLimit = qevkit::LiveMonitor::cursorParseLimit;

// The runner that counts git runs.
class CountingRunner final : public qevkit::ProcessRunning {
public:
    // Wraps a real ProcessRunner rooted at the corpus home and counts each run, so the benchmarks
    // can report how many git processes a scan started.
    explicit CountingRunner(const std::string& home) : real_({home, {}, {}}) {}
    qevkit::ProcessResult run(const qevkit::ProcessRequest& request) const override {
        ++runs;
        return real_.run(request);
    }
    // mutable because run is const; the benchmarks read it before and after a scan and take the
    // difference.
    mutable std::int64_t runs = 0;

private:
    qevkit::ProcessRunner real_;
};

// Shared by every benchmark through setup(): the corpus, one clock and one counting runner. Git
// run counts therefore accumulate across benchmarks and are only used as differences.
struct Setup {
    const Corpus& corpus = Corpus::shared();
    // The clock is set once, one second after the moment of construction, and nothing in this file
    // moves it.
    qevkit::ManualClock clock{std::chrono::system_clock::now() + std::chrono::seconds(1)};
    CountingRunner runner{corpus.home};

    // Each call builds a monitor over the corpus home with the given transcript reader. That
    // reader's counters are how the benchmarks measure bytes read and files opened.
    qevkit::LiveMonitor monitor(std::shared_ptr<qevkit::LiveTranscriptReader> reader) const {
        qevkit::LiveMonitor m;
        m.providerDir = corpus.home + "/.claude/projects";
        m.homeDirectory = corpus.home;
        m.maxSessions = static_cast<int>(corpus.sessions) + 1;  // every session and the local model
        m.transcripts = std::move(reader);
        m.attribution = std::make_shared<qevkit::TranscriptPathAttributor>();
        return m;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

double millisSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Reads count bytes from offset from with pread, looping over short reads. It stops early at end
// of file or on an error and returns the bytes it got; a failed open gives 0. The buffer only
// grows and is reused across calls.
std::uint64_t readRange(const std::string& path, std::uint64_t from, std::uint64_t count, std::vector<char>& buffer) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::uint64_t total = 0;
    if (buffer.size() < count) buffer.resize(count);
    while (total < count) {
        ssize_t n = ::pread(fd, buffer.data() + total, count - total, static_cast<off_t>(from + total));
        if (n <= 0) break;
        total += static_cast<std::uint64_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return total;
}

// The bytes a first scan reads, read with read(): each transcript's tail
// for its metadata and its attribution window, each rollout's head, each
// conversation and session file whole (a conversation at the parse limit or
// over it: only its tail).
std::uint64_t readSameBytes(const Corpus& corpus) {
    std::vector<char> buffer;
    std::uint64_t total = 0;
    // A file larger than the window is read from size - kWindow - 1 for kWindow + 1 bytes, so the
    // read ends at end of file. A smaller file is read whole.
    auto window = [&](const Corpus::File& f) {
        bool cut = kWindow < f.size;
        return readRange(f.path, cut ? f.size - kWindow - 1 : 0, cut ? kWindow + 1 : f.size, buffer);
    };
    // The last min(size, kTail) bytes, or the whole file when it is shorter than the tail window.
    auto tail = [&](const Corpus::File& f) {
        std::uint64_t n = std::min(f.size, kTail);
        return readRange(f.path, f.size - n, n, buffer);
    };
    for (const auto& f : corpus.files) {
        switch (f.kind) {
            case Corpus::Kind::claude: total += tail(f) + window(f); break;
            case Corpus::Kind::codex:
                // Only the first 32 KiB of each rollout, or the whole file if it is shorter.
                total += readRange(f.path, 0, std::min<std::uint64_t>(f.size, 32'768), buffer);
                break;
            case Corpus::Kind::cursor:
            case Corpus::Kind::gemini:
                if (f.size >= kCursorLimit) {
                    total += tail(f);  // its size alone rules out the parse
                    break;
                }
                total += readRange(f.path, 0, f.size, buffer);
                // A cursor conversation below the limit also gets its attribution window read on
                // top of the whole-file read; a gemini one does not.
                if (f.kind == Corpus::Kind::cursor) total += window(f);
                break;
            case Corpus::Kind::opencode:
            case Corpus::Kind::grok: total += readRange(f.path, 0, f.size, buffer); break;
        }
    }
    return total;
}

// Puts the corpus size and file count on every benchmark's report so that results stay tied to the
// corpus they ran on.
void describe(benchmark::State& state) {
    const auto& c = setup().corpus;
    state.counters["corpus_MiB"] = static_cast<double>(c.bytes) / (1 << 20);
    state.counters["sessions"] = static_cast<double>(c.files.size());
}

// A scan with nothing remembered: a new transcript reader each time. With
// `git:cold` the git cache is new as well; with `git:warm` it is shared and
// primed, so the time is the reading and parsing alone.
void BM_FirstScan(benchmark::State& state) {
    auto& s = setup();
    // Argument 1 runs with a new git cache for every scan; argument 0 shares warmGit.
    const bool coldGit = state.range(0) != 0;
    qevkit::GitWorkspaceCache warmGit(s.runner, s.clock);
    // The warm case scans once before timing starts, so warmGit already holds every workspace when
    // the timed scans begin.
    if (!coldGit)
        qevkit::LiveScanDriver(s.monitor(std::make_shared<qevkit::LiveTranscriptReader>()), warmGit, s.clock).scan();
    double scanMs = 0, readMs = 0;
    std::uint64_t scanBytes = 0, rawBytes = 0;
    std::int64_t gitRuns = 0, sessions = 0;
    for (auto _ : state) {
        auto reader = std::make_shared<qevkit::LiveTranscriptReader>();
        auto monitor = s.monitor(reader);
        // Made every iteration even in the warm case, where it goes unused, so both cases do the
        // same setup work.
        qevkit::GitWorkspaceCache coldCache(s.runner, s.clock);
        auto& git = coldGit ? coldCache : warmGit;
        std::int64_t runsBefore = s.runner.runs;
        auto start = Steady::now();
        auto report = qevkit::LiveScanDriver(monitor, git, s.clock).scan();
        double ms = millisSince(start);
        // Only the scan is reported as the iteration time; the plain read pass that follows is
        // timed apart for the ratio.
        state.SetIterationTime(ms / 1000);
        scanMs += ms;
        // These are overwritten each iteration, so the counters show the last iteration's values,
        // not a sum.
        scanBytes = reader->counters().bytesRead;
        gitRuns = s.runner.runs - runsBefore;
        sessions = static_cast<std::int64_t>(report.sessions.size());

        start = Steady::now();
        rawBytes = readSameBytes(s.corpus);
        readMs += millisSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    describe(state);
    state.counters["scan_ms"] = scanMs / n;
    state.counters["read_same_bytes_ms"] = readMs / n;
    // How many times slower the scan is than reading its own bytes with pread; for example, 900 ms
    // against 300 ms gives 3.
    state.counters["scan_over_read"] = scanMs / readMs;
    state.counters["scan_MiB_read"] = static_cast<double>(scanBytes) / (1 << 20);
    state.counters["raw_MiB_read"] = static_cast<double>(rawBytes) / (1 << 20);
    state.counters["git_runs"] = static_cast<double>(gitRuns);
    state.counters["sessions_built"] = static_cast<double>(sessions);
}
BENCHMARK(BM_FirstScan)
    ->ArgName("git_cold")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Reading every byte of the corpus once: what a scan that read whole
// transcripts would cost at the least.
void BM_ReadWholeCorpus(benchmark::State& state) {
    std::vector<char> buffer;
    std::uint64_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (const auto& f : setup().corpus.files) total += readRange(f.path, 0, f.size, buffer);
    }
    describe(state);
    state.counters["MiB_read"] = static_cast<double>(total) / (1 << 20);
}
BENCHMARK(BM_ReadWholeCorpus)->Iterations(1)->Unit(benchmark::kMillisecond);

// The conversation and session files a first scan parses whole, already in
// memory: the member reader against building nlohmann::json trees of them.
void BM_ParseConversations(benchmark::State& state) {
    static constexpr std::array<std::string_view, 3> kKeys{"cwd", "directory", "workspacePath"};
    static constexpr std::array<std::string_view, 1> kNested{"path"};
    std::vector<std::string> documents;
    std::uint64_t bytes = 0;
    for (const auto& f : setup().corpus.files) {
        // The scan parses whole only cursor and gemini conversations under the parse limit, plus
        // every opencode file. All other files are skipped here.
        bool parsed = (f.kind == Corpus::Kind::cursor || f.kind == Corpus::Kind::gemini)
                          ? f.size < kCursorLimit
                          : f.kind == Corpus::Kind::opencode;
        if (!parsed) continue;
        // Files are read before the timing loop, so the loop measures parsing alone.
        auto text = qevkit::LiveTranscriptReader().readAll(f.path);
        if (!text) continue;
        bytes += text->size();
        documents.push_back(std::move(*text));
    }
    const bool general = state.range(0) != 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        objects = 0;
        for (const auto& d : documents) {
            if (general)
                objects += nlohmann::json::parse(d, nullptr, false).is_object();
            else
                objects += qevkit::JsonObjectStrings::parse(d, {kKeys, "workspace", kNested}).shape() ==
                           qevkit::JsonObjectStrings::Shape::object;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["documents"] = static_cast<double>(documents.size());
    state.counters["objects"] = static_cast<double>(objects);
}
// Argument 0 runs the member reader and argument 1 runs nlohmann::json.
BENCHMARK(BM_ParseConversations)->ArgName("nlohmann")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Nothing changed since the last scan: no transcript byte should be read.
void BM_SecondScanUnchanged(benchmark::State& state) {
    auto& s = setup();
    auto reader = std::make_shared<qevkit::LiveTranscriptReader>();
    auto monitor = s.monitor(reader);
    qevkit::GitWorkspaceCache git(s.runner, s.clock);
    qevkit::LiveScanDriver driver(monitor, git, s.clock);
    // The first scan runs outside timing and fills the reader's and the git cache's memory. The
    // counter snapshots taken after it isolate the cost of repeat scans.
    driver.scan();
    auto before = reader->counters();
    std::int64_t runsBefore = s.runner.runs;
    for (auto _ : state) benchmark::DoNotOptimize(driver.scan());
    auto after = reader->counters();
    const double n = static_cast<double>(state.iterations());
    describe(state);
    // Each difference is divided by the iteration count, so any value above zero means a repeat
    // scan still read or opened transcripts, or ran git.
    state.counters["bytes_read_per_scan"] = static_cast<double>(after.bytesRead - before.bytesRead) / n;
    state.counters["opens_per_scan"] = static_cast<double>(after.opens - before.opens) / n;
    state.counters["git_runs_per_scan"] = static_cast<double>(s.runner.runs - runsBefore) / n;
}
BENCHMARK(BM_SecondScanUnchanged)->Unit(benchmark::kMillisecond);

// Ten Claude Code transcripts grow by a turn of `range(0)` bytes between
// scans: the scan should read about what was appended.
void BM_ScanAfterAppend(benchmark::State& state) {
    auto& s = setup();
    const auto appendBytes = static_cast<std::uint64_t>(state.range(0));
    auto reader = std::make_shared<qevkit::LiveTranscriptReader>();
    auto monitor = s.monitor(reader);
    qevkit::GitWorkspaceCache git(s.runner, s.clock);
    qevkit::LiveScanDriver driver(monitor, git, s.clock);
    driver.scan();
    std::vector<const Corpus::File*> grown;
    for (const auto& f : s.corpus.files)
        if (f.kind == Corpus::Kind::claude && grown.size() < 10) grown.push_back(&f);
    std::uint64_t appended = 0, read = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < grown.size(); ++i)
            appended += Corpus::appendTurn(grown[i]->path, s.corpus.repositories[i % s.corpus.repositories.size()],
                                           appendBytes);
        auto before = reader->counters().bytesRead;
        auto start = Steady::now();
        benchmark::DoNotOptimize(driver.scan());
        // The appends happen before the timer starts, so the iteration time covers only the scan.
        state.SetIterationTime(millisSince(start) / 1000);
        read += reader->counters().bytesRead - before;
    }
    const double n = static_cast<double>(state.iterations());
    describe(state);
    state.counters["appended_KiB_per_scan"] = static_cast<double>(appended) / n / 1024;
    state.counters["read_KiB_per_scan"] = static_cast<double>(read) / n / 1024;
    // Close to 1 means the scan read about what was appended. A larger value means it re-read
    // older bytes as well.
    state.counters["read_over_appended"] = static_cast<double>(read) / static_cast<double>(appended);
}
// Runs once with 1 MiB turns and once with 64 KiB turns, five timed scans each.
BENCHMARK(BM_ScanAfterAppend)
    ->ArgName("bytes")
    ->Arg(1 << 20)
    ->Arg(64 << 10)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
