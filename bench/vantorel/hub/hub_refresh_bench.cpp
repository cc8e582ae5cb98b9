// How long the GUI thread stalls while the hub refreshes: a full review
// refresh over 2,000 finding records and a forced live pass over the live
// scan bench's corpus of 300 sessions, from a hub built afresh (cold
// caches), with a 1 ms heartbeat timer on the GUI thread. The counter
// max_gap_ms is the longest the heartbeat waited; the aim is 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/live/scan/live_scan_corpus.h"  // the live scan bench's corpus
#include "qevkit/review/config/qev_config_service.h"
#include "support/bench_hub_home.h"
#include "support/gui_stall.h"
#include "support/qt_bench_main.h"
#include "support/review_records.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/services/scheduling/qt_scheduler.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

constexpr int kRoots = 20;
constexpr int kRecordsPerRoot = 100;

struct ReviewCorpus {
    std::string folder;
    std::vector<std::string> roots;

    ReviewCorpus() {
        folder = std::filesystem::temp_directory_path() / ("vantorel-hub-bench-" + std::to_string(::getpid()));
        roots = benchsupport::makeRoots(folder, kRoots);
        for (int r = 0; r < kRoots; ++r)
            for (int i = 0; i < kRecordsPerRoot; ++i)
                benchsupport::writeBriefRecord(roots[static_cast<std::size_t>(r)], r,
                                               "qev_bench_" + std::to_string(r) + "_" + std::to_string(i), i);
    }
    ~ReviewCorpus() { std::filesystem::remove_all(folder); }
};

const ReviewCorpus& reviewCorpus() {
    static ReviewCorpus corpus;
    return corpus;
}

void BM_HubFullRefreshGuiStall(benchmark::State& state) {
    const auto& live = livescanbench::Corpus::shared();
    const auto& reviews = reviewCorpus();
    double worst = 0;
    double turnWorst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        benchsupport::BenchHubHome home(live.home, reviews.folder, reviews.roots);
        vantorel::QtScheduler scheduler;
        auto hub = std::make_unique<vantorel::AppState>(
            vantorel::HubContext{home.paths, home.defaults, home.configService, scheduler});
        state.ResumeTiming();

        bool reviewsDone = false, liveDone = false;
        hub->refreshQev([&] { reviewsDone = true; });
        hub->refreshLive(true, [&] { liveDone = true; });
        const benchsupport::Stall stall = benchsupport::heartbeatWhile([&] { return !reviewsDone || !liveDone; });
        turnWorst = std::max(turnWorst, stall.maxTurnMs);
        worst = std::max(worst, stall.maxGapMs);
        if (hub->reviews().qevReviews().size() != static_cast<std::size_t>(kRoots * kRecordsPerRoot))
            state.SkipWithError("not every record was read");
        state.counters["sessions"] = static_cast<double>(hub->live().liveSessions().size());

        state.PauseTiming();
        hub.reset();
        state.ResumeTiming();
    }
    state.counters["max_gap_ms"] = worst;
    // The longest single turn of the event loop: the GUI thread's own work.
    state.counters["max_turn_ms"] = turnWorst;
    state.counters["reviews"] = kRoots * kRecordsPerRoot;
}
BENCHMARK(BM_HubFullRefreshGuiStall)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same heartbeat with nothing to do, for as long as a refresh takes:
// what the machine itself adds to the gaps.
void BM_BaselineIdleHeartbeat(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        worst = std::max(
            worst, benchsupport::heartbeatWhile([&] { return clock.elapsed() < 1500; }, QEventLoop::WaitForMoreEvents)
                       .maxGapMs);
    }
    state.counters["max_gap_ms"] = worst;
}
BENCHMARK(BM_BaselineIdleHeartbeat)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The live corpus's transcripts: enough bytes to make the scan real work.
    if (!std::getenv("VANTOREL_LIVESCAN_BENCH_BYTES")) setenv("VANTOREL_LIVESCAN_BENCH_BYTES", "134217728", 1);
    return benchsupport::runQtBenchmarks(argc, argv);
}
