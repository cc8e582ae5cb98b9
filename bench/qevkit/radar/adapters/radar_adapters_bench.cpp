// An unchanged refresh of the review records over 50 watch roots of 500
// records each (every root skipped on its fingerprint), against listing the
// same findings folders with readdir in the same run.
//   VANTOREL_RADAR_BENCH_DIR   parent folder (default /tmp)
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qevkit/radar/adapters/radar_qev_record_adapter.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;
// 50 roots of 500 records make 25,000 record files on disk.
constexpr int kRefreshRoots = 50;
constexpr int kRefreshRecords = 500;

struct RefreshCorpus {
    std::string folder;
    std::vector<std::string> roots;
    std::unique_ptr<qevkit::RadarIndex> index;
    qevkit::RadarQevRecordAdapter adapter{qevkit::ProjectDiscovery::live(), "/nonexistent-home"};

    RefreshCorpus() {
        const char* parent = std::getenv("VANTOREL_RADAR_BENCH_DIR");
        std::string pattern = std::string(parent ? parent : "/tmp") + "/vantorel-radar-refresh-XXXXXX";
        // mkdtemp fills in the trailing XXXXXX inside pattern's own buffer, so each run gets a
        // fresh folder.
        folder = ::mkdtemp(pattern.data());
        for (int r = 0; r < kRefreshRoots; ++r) {
            const std::string root = folder + "/root" + std::to_string(r);
            fs::create_directories(root + "/.qev/findings");
            for (int i = 0; i < kRefreshRecords; ++i) {
                std::ofstream out(root + "/.qev/findings/qev_" + std::to_string(i) + ".json");
                // Each record holds one finding whose title and line depend on i, so the 500 files
                // of a root differ in content.
                out << R"({"created_at":"2025-01-02T03:04:05Z","headline":"h","panel":{"complete":true},)"
                    << R"("members":{"zen":{"ran":true,"findings":[{"severity":"high","title":"t)" << i
                    << R"(","detail":"d","file":"src/a.c","line":)" << i << "}]}}}";
            }
            roots.push_back(root);
        }
        // The first ingest of every root happens here, outside timing, so the timed loop only ever
        // sees roots that have not changed since.
        index = std::make_unique<qevkit::RadarIndex>(folder + "/radar-index.sqlite");
        for (const auto& root : roots)
            adapter.ingestIfChanged(root, fs::path(root).filename(), *index, std::chrono::system_clock::now());
    }
    // The index is closed before its folder is removed beneath it.
    ~RefreshCorpus() {
        index.reset();
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

void BM_UnchangedRefresh(benchmark::State& state) {
    // Static: built on the first call and destroyed at program exit, which deletes the folder.
    static RefreshCorpus c;
    double refreshMs = 0, listMs = 0;
    int skipped = 0;
    for (auto _ : state) {
        auto start = Steady::now();
        // Reset on each pass, so roots_skipped reports the sum from the last iteration alone.
        skipped = 0;
        for (const auto& root : c.roots)
            skipped +=
                c.adapter.ingestIfChanged(root, fs::path(root).filename(), *c.index, std::chrono::system_clock::now())
                    .skipped;
        const double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
        // Only the refresh becomes the iteration time; the listing below is timed apart.
        state.SetIterationTime(ms / 1000);
        refreshMs += ms;
        start = Steady::now();
        // Baseline: list each findings folder with readdir, opening none of the record files.
        for (const auto& root : c.roots) {
            DIR* dir = ::opendir((root + "/.qev/findings").c_str());
            while (const dirent* entry = ::readdir(dir)) benchmark::DoNotOptimize(entry->d_name);
            ::closedir(dir);
        }
        listMs += std::chrono::duration<double, std::milli>(Steady::now() - start).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["roots_skipped"] = skipped;
    state.counters["refresh_ms"] = refreshMs / n;
    state.counters["readdir_same_folders_ms"] = listMs / n;
    state.counters["refresh_over_listing"] = refreshMs / listMs;
}
// Five fixed iterations, timed only by SetIterationTime, in milliseconds.
BENCHMARK(BM_UnchangedRefresh)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
