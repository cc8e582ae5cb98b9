// How long the GUI thread stalls while the hub refreshes: a full review
// refresh over 2,000 finding records and a forced live pass over the live
// scan bench's corpus of 300 sessions, from a hub built afresh (cold
// caches), with a 1 ms heartbeat timer on the GUI thread. The counter
// max_gap_ms is the longest the heartbeat waited; the aim is 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/live/scan/live_scan_corpus.h"  // the live scan bench's corpus
#include "qevkit/review/config/qev_config_service.h"
#include "vantorel/services/scheduling/qt_scheduler.h"
#include "vantorel/hub/app_state.h"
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
        for (int r = 0; r < kRoots; ++r) {
            std::string root = folder + "/repo" + std::to_string(r);
            std::filesystem::create_directories(root + "/.qev/findings");
            roots.push_back(root);
            for (int i = 0; i < kRecordsPerRoot; ++i) {
                std::string id = "qev_bench_" + std::to_string(r) + "_" + std::to_string(i);
                nlohmann::json members = nlohmann::json::object();
                for (const char* seat : {"zizev", "echo", "zen", "obsidian"})
                    members[seat] = {{"ran", true},
                                     {"verdict", "PASS"},
                                     {"summary", ""},
                                     {"findings", nlohmann::json::array({{{"severity", i % 3 ? "LOW" : "HIGH"},
                                                                          {"title", "finding of " + id},
                                                                          {"file", "src/a.c"},
                                                                          {"line", i}}})}};
                nlohmann::json record = {
                    {"id", id},
                    {"created_at", "2025-03-01T10:" + std::to_string(10 + i % 50) + ":00Z"},
                    {"project", {{"id", "p" + std::to_string(r)}, {"display_name", "repo"}, {"repo_root", root}}},
                    {"scope", "last-work"},
                    {"headline", "QEV · bench"},
                    {"panel", {{"complete", i % 7 != 0}, {"expected", 4}}},
                    {"members", members}};
                std::ofstream(root + "/.qev/findings/" + id + ".json") << record.dump();
            }
        }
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
        qevkit::AppPaths paths;
        paths.home = live.home;
        paths.supportFolder = reviews.folder + "/support";
        paths.configFolder = reviews.folder + "/config";
        qevkit::InMemoryDefaults defaults;
        qevkit::QevConfigService configService(defaults, live.home);
        auto config = configService.loadConfig();
        config.watchRoots = reviews.roots;
        config.autoPushHighToAlerts = true;
        configService.saveConfig(config);
        vantorel::QtScheduler scheduler;
        auto hub =
            std::make_unique<vantorel::AppState>(vantorel::HubContext{paths, defaults, configService, scheduler});
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 gap = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            qint64 now = clock.nsecsElapsed();
            gap = std::max(gap, now - last);
            last = now;
        });
        heartbeat.start(1);
        bool reviewsDone = false, liveDone = false;
        hub->refreshQev([&] { reviewsDone = true; });
        hub->refreshLive(true, [&] { liveDone = true; });
        qint64 longestTurn = 0;
        while (!reviewsDone || !liveDone) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longestTurn = std::max(longestTurn, turn.nsecsElapsed());
        }
        turnWorst = std::max(turnWorst, longestTurn / 1e6);
        gap = std::max(gap, clock.nsecsElapsed() - last);
        heartbeat.stop();
        worst = std::max(worst, gap / 1e6);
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
        qint64 last = 0;
        qint64 gap = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            qint64 now = clock.nsecsElapsed();
            gap = std::max(gap, now - last);
            last = now;
        });
        heartbeat.start(1);
        while (clock.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        heartbeat.stop();
        worst = std::max(worst, gap / 1e6);
    }
    state.counters["max_gap_ms"] = worst;
}
BENCHMARK(BM_BaselineIdleHeartbeat)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The live corpus's transcripts: enough bytes to make the scan real work.
    if (!std::getenv("VANTOREL_LIVESCAN_BENCH_BYTES")) setenv("VANTOREL_LIVESCAN_BENCH_BYTES", "134217728", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
