// The drift sweep over a generated tracked repository: 50 decisions with two
// checks each (a symbol over the whole repository, a forbidden text in one
// folder). The first sweep is measured against reading the same bytes with
// plain read() calls in the same run; the second, with the head unchanged,
// against listing the same scopes with `git ls-files`.
//   VANTOREL_DRIFT_BENCH_FILES  tracked files (default 20,000)
//   VANTOREL_DRIFT_BENCH_DIR    parent folder (default /tmp)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "qevkit/decisions/drift/drift_detector.h"
#include "qevkit/foundation/process/git_command.h"
#include "qevkit/foundation/process/process_runner.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

constexpr int kDecisions = 50;
constexpr int kFolders = 200;

std::size_t driftBenchFiles() {
    const char* text = std::getenv("VANTOREL_DRIFT_BENCH_FILES");
    return text ? std::strtoul(text, nullptr, 10) : 20'000;
}

struct DriftCorpus {
    std::string folder;
    std::string repo;
    std::size_t files = 0;
    std::vector<qevkit::DecisionRecord> decisions;
    std::shared_ptr<qevkit::ProcessRunner> runner;

    DriftCorpus() {
        const char* parent = std::getenv("VANTOREL_DRIFT_BENCH_DIR");
        std::string pattern = std::string(parent ? parent : "/tmp") + "/vantorel-drift-bench-XXXXXX";
        folder = ::mkdtemp(pattern.data());
        repo = folder + "/repo";
        files = driftBenchFiles();
        for (std::size_t i = 0; i < files; ++i) {
            const std::string dir = repo + "/pkg" + std::to_string(i % kFolders);
            if (i < kFolders) fs::create_directories(dir);
            std::ofstream out(dir + "/module" + std::to_string(i) + (i % 2 ? ".py" : ".ts"));
            for (int line = 0; line < 24; ++line)
                out << "value_" << line << " = compute(item_" << i << ", " << line << ")  # steady text\n";
            if (i % 400 == 0) out << "def Symbol" << (i / 400) % kDecisions << "():\n    pass\n";
        }
        const std::string quiet = " >/dev/null 2>&1";
        std::system(("git -C '" + repo + "' init -q" + quiet).c_str());
        std::system(
            ("cd '" + repo + "' && git add -A && git -c user.email=b@b -c user.name=Bench commit -q -m corpus" + quiet)
                .c_str());
        runner = std::make_shared<qevkit::ProcessRunner>(qevkit::ProcessRunner::AllowList{folder, {}, {}});
        for (int d = 0; d < kDecisions; ++d) {
            qevkit::DecisionRecord record;
            record.id = "op-" + std::to_string(d);
            record.title = "decision " + std::to_string(d);
            record.repoRoot = repo;
            record.checks = {{qevkit::AcceptanceCheck::Kind::symbolPresent, "Symbol" + std::to_string(d), "", true},
                             {qevkit::AcceptanceCheck::Kind::textMatch, "forbidden_" + std::to_string(d),
                              "pkg" + std::to_string(d % kFolders), false}};
            decisions.push_back(std::move(record));
        }
    }
    ~DriftCorpus() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
    static DriftCorpus& shared() {
        static DriftCorpus corpus;
        return corpus;
    }

    // The files one check reads: git's listing of its scope, at most 4,000.
    std::vector<std::string> scopeFiles(const std::string& scope) const {
        auto result = qevkit::GitCommand::run(*runner, "/usr/bin/git", repo, {"ls-files", "-z", "--", scope}, 8);
        std::vector<std::string> out;
        std::size_t start = 0;
        const std::string& text = result.stdoutText;
        while (start < text.size() && out.size() < qevkit::DriftDetector::kMaxFiles) {
            const auto end = text.find('\0', start);
            out.push_back(repo + "/" + text.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return out;
    }
};

double driftMillisSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

std::uint64_t driftReadWhole(const std::string& path, std::vector<char>& buffer) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::uint64_t total = 0;
    if (buffer.size() < 65'536) buffer.resize(65'536);
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::uint64_t>(n);
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return total;
}

// The scopes of every check, in sweep order.
std::vector<std::string> driftScopes(const DriftCorpus& c) {
    std::vector<std::string> scopes;
    for (const auto& d : c.decisions)
        for (const auto& check : d.checks)
            scopes.push_back(check.pathScope.empty() ? c.repo : c.repo + "/" + check.pathScope);
    return scopes;
}

void BM_FirstSweep(benchmark::State& state) {
    auto& c = DriftCorpus::shared();
    double sweepMs = 0, readMs = 0;
    std::uint64_t bytes = 0;
    const auto scopes = driftScopes(c);
    std::vector<std::vector<std::string>> files;
    for (const auto& scope : scopes) files.push_back(c.scopeFiles(scope));
    for (auto _ : state) {
        qevkit::DriftDetector detector(c.runner, {c.folder});
        auto start = Steady::now();
        auto results = detector.sweep(c.decisions, std::chrono::system_clock::now());
        const double ms = driftMillisSince(start);
        benchmark::DoNotOptimize(results);
        state.SetIterationTime(ms / 1000);
        sweepMs += ms;

        std::vector<char> buffer;
        start = Steady::now();
        bytes = 0;
        for (const auto& list : files)
            for (const auto& path : list) bytes += driftReadWhole(path, buffer);
        readMs += driftMillisSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(c.files);
    state.counters["sweep_ms"] = sweepMs / n;
    state.counters["read_same_bytes_ms"] = readMs / n;
    state.counters["sweep_over_read"] = sweepMs / readMs;
    state.counters["MiB_read"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_FirstSweep)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SecondSweepHeadUnchanged(benchmark::State& state) {
    auto& c = DriftCorpus::shared();
    qevkit::DriftDetector detector(c.runner, {c.folder});
    detector.sweep(c.decisions, std::chrono::system_clock::now());
    const auto scopes = driftScopes(c);
    double sweepMs = 0, listMs = 0;
    for (auto _ : state) {
        auto start = Steady::now();
        auto results = detector.sweep(c.decisions, std::chrono::system_clock::now());
        const double ms = driftMillisSince(start);
        benchmark::DoNotOptimize(results);
        state.SetIterationTime(ms / 1000);
        sweepMs += ms;
        start = Steady::now();
        for (const auto& scope : scopes) benchmark::DoNotOptimize(c.scopeFiles(scope));
        listMs += driftMillisSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sweep_ms"] = sweepMs / n;
    state.counters["ls_files_same_scopes_ms"] = listMs / n;
    state.counters["sweep_over_listing"] = sweepMs / listMs;
    state.counters["cached_answers"] = static_cast<double>(detector.cachedAnswers());
}
BENCHMARK(BM_SecondSweepHeadUnchanged)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
