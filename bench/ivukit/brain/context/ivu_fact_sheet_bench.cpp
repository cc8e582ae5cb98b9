// The fact sheet over 200 projects with 20 review records each: cold (every
// record read and parsed, then the sheet built), warm (the records already
// parsed, as the process-wide cache keeps them), beside reading the same
// bytes alone in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "ivukit/brain/context/ivu_qev_context.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/review/records/qev_record_reader.h"

namespace {

// Writes 200 projects with 20 review JSON files each under .qev/findings in a temporary home,
// 4,000 files in all. paths keeps them in creation order, and the destructor removes the whole
// home.
struct FactSheetCorpus {
    std::string home;
    std::vector<qevkit::DiscoveredProject> projects;
    std::vector<std::string> paths;

    FactSheetCorpus() {
        home = (std::filesystem::temp_directory_path() / ("vantorel-factsheet-bench-" + std::to_string(::getpid())))
                   .string();
        for (int p = 0; p < 200; ++p) {
            const std::string root = home + "/work/project" + std::to_string(p);
            // The third field is false for every tenth project (p = 0, 10, 20, ...) and true for
            // the rest; the fourth is true for all.
            projects.push_back({root, "project" + std::to_string(p), p % 10 != 0, true});
            std::filesystem::create_directories(root + "/.qev/findings");
            for (int r = 0; r < 20; ++r) {
                const std::string path = root + "/.qev/findings/r" + std::to_string(r) + ".json";
                // Records differ by project and index: p = 3, r = 5 gives id "p3r5", created_at
                // moves by r, and the panel is incomplete when r is a multiple of 4 (0, 4, 8, 12,
                // 16). The members and findings are identical in every file.
                std::ofstream(path)
                    << R"({"id":"p)" << p << "r" << r << R"(","created_at":"2026-01-)" << (10 + r)
                    << R"(T00:00:00Z","project":{"id":"p","display_name":"P"},"scope":"last-commit",)"
                    << R"("panel":{"complete":)" << (r % 4 ? "true" : "false")
                    << R"(,"expected":2,"ran":["zizev","echo"],"failed":[]},"members":{"zizev":{"ran":true,)"
                    << R"("verdict":"FLAG","findings":[{"severity":"HIGH","title":"Retries without a limit",)"
                    << R"("file":"src/a.ts","line":4},{"severity":"LOW","title":"Stale comment"}]},)"
                    << R"("echo":{"ran":true,"verdict":"PASS","findings":[]}}})";
                paths.push_back(path);
            }
        }
    }
    ~FactSheetCorpus() { std::filesystem::remove_all(home); }

    // Reads and parses every path afresh on each call. A record that fails to parse is skipped, so
    // the result can hold fewer than 4,000 reviews.
    std::vector<qevkit::QevReview> parsed() const {
        const qevkit::SystemClock clock;
        std::vector<qevkit::QevReview> out;
        for (const std::string& path : paths)
            if (auto review = qevkit::QevService::parseReview(path, {}, clock)) out.push_back(std::move(*review));
        return out;
    }
};

// A static local: the files are written once, before the first benchmark's loop, and all three
// benchmarks share them.
const FactSheetCorpus& factSheetCorpus() {
    static const FactSheetCorpus corpus;
    return corpus;
}

// Returns an empty Loaded for any review without touching a file, so the plain-explanation step
// adds no reading to the timed build.
const ivukit::IvuQevContext::PlainReader kBenchNoSidecar = [](const qevkit::QevReview&) {
    return qevkit::QevPlainExplanation::Loaded{};
};

void BM_FactSheetCold(benchmark::State& state) {
    const FactSheetCorpus& corpus = factSheetCorpus();
    for (auto _ : state) {
        // Cold: parsed() runs inside the loop, so each iteration reads and parses all 4,000 files
        // before building the sheet.
        const ivukit::IvuFactSheet sheet = ivukit::IvuQevContext::build(corpus.projects, corpus.parsed(), "bench",
                                                                        corpus.home, kBenchNoSidecar, std::nullopt, {});
        benchmark::DoNotOptimize(sheet);
    }
}

void BM_FactSheetWarm(benchmark::State& state) {
    const FactSheetCorpus& corpus = factSheetCorpus();
    // Warm: the reviews are parsed once before the loop, so only build is timed.
    const std::vector<qevkit::QevReview> reviews = corpus.parsed();
    for (auto _ : state) {
        const ivukit::IvuFactSheet sheet = ivukit::IvuQevContext::build(corpus.projects, reviews, "bench", corpus.home,
                                                                        kBenchNoSidecar, std::nullopt, {});
        benchmark::DoNotOptimize(sheet);
    }
}

void BM_ReadSameBytes(benchmark::State& state) {
    const FactSheetCorpus& corpus = factSheetCorpus();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::string& path : corpus.paths)
            bytes += qevkit::QevSafeRead::regularFile(path, 1 << 20).value_or("").size();
        benchmark::DoNotOptimize(bytes);
    }
}

}  // namespace

// These registrations sit outside the anonymous namespace but name its functions; all three report
// in milliseconds.
BENCHMARK(BM_FactSheetCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactSheetWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond);
