// The longest GUI-thread stall while the hub refreshes at scale: a review
// refresh over 10,000 finding records, a live pass publishing 300 sessions
// and a lane-bus read of 5,000 unread messages, all at once from a hub
// built afresh, against the same heartbeat over an idle event loop measured
// in the same run. The live sessions come from a stand-in scanner, so the
// figure is the hub's own work on the GUI thread, not the agents' stores.
// Counters: max_gap_ms (refresh), idle_max_gap_ms, max_turn_ms; the aim is
// no stall over 16 ms. The program's main is hub_refresh_bench.cpp's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "qevkit/continuity/autohandoff/auto_handoff_config.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/lanes/bus/lane_bus.h"
#include "qevkit/review/config/qev_config_service.h"
#include "support/bench_hub_home.h"
#include "support/gui_stall.h"
#include "support/review_records.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/services/reviews/alert_rebuild_service.h"
#include "vantorel/services/scheduling/qt_scheduler.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/continuity/handoff_state.h"
#include "vantorel/state/lanes/lane_bus_state.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/reviews/reviews_state.h"

// Its own namespace: the program's other benchmark shares a unity batch.
namespace hubrefreshstall {

constexpr int kRoots = 50;
constexpr int kRecordsPerRoot = 200;  // 10,000 reviews
constexpr int kSessions = 300;
constexpr int kLanes = 10;
constexpr int kMessagesPerLane = 500;  // 5,000 lane messages

struct ScaleCorpus {
    std::string folder;
    std::string home;
    std::vector<std::string> roots;

    ScaleCorpus() {
        folder = std::filesystem::temp_directory_path() / ("vantorel-hub-stall-" + std::to_string(::getpid()));
        home = folder + "/home";
        roots = benchsupport::makeRoots(folder, kRoots);
        for (int r = 0; r < kRoots; ++r)
            for (int i = 0; i < kRecordsPerRoot; ++i)
                benchsupport::writeBriefRecord(roots[static_cast<std::size_t>(r)], r,
                                               "qev_stall_" + std::to_string(r) + "_" + std::to_string(i), i);
        const std::string bus = qevkit::laneBusRoot(home);
        for (int l = 0; l < kLanes; ++l) {
            const std::string lane = bus + "/repo-lane" + std::to_string(l);
            std::filesystem::create_directories(lane);
            for (int m = 0; m < kMessagesPerLane; ++m) {
                char name[96];
                std::snprintf(name, sizeof name, "202601%02d-%02d%02d-agent%d-note-%d.md", 1 + m % 28, m % 24, m % 60,
                              l, m);
                std::ofstream(lane + "/" + name) << "message " << m;
            }
        }
    }
    ~ScaleCorpus() { std::filesystem::remove_all(folder); }
};

const ScaleCorpus& scaleCorpus() {
    static ScaleCorpus corpus;
    return corpus;
}

// With `sharingRoots`, the active sessions of each root collide.
qevkit::LiveScanReport liveSessions(const ScaleCorpus& corpus, bool sharingRoots = false) {
    qevkit::LiveScanReport report;
    const auto now = std::chrono::system_clock::now();
    for (int i = 0; i < kSessions; ++i) {
        qevkit::LiveSession s;
        s.id = "session-" + std::to_string(i);
        s.sessionShort = s.id;
        s.laneID = s.id;
        s.cwd = corpus.roots[static_cast<std::size_t>(i % kRoots)];
        if (sharingRoots) s.gitRoot = s.cwd;
        s.project = "repo" + std::to_string(i % kRoots);
        s.surface = i % 2 ? "claude" : "codex";
        s.branch = "main";
        s.isActive = i % 3 == 0;
        s.lastActivity = now - std::chrono::seconds(i);
        report.sessions.push_back(std::move(s));
    }
    return report;
}

using benchsupport::heartbeatWhile;
using benchsupport::Stall;

void BM_HubRefreshAtScaleGuiStall(benchmark::State& state) {
    const auto& corpus = scaleCorpus();
    double worst = 0, idleWorst = 0, turnWorst = 0, collisions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        benchsupport::BenchHubHome home(corpus.home, corpus.folder, corpus.roots);
        // Argument 4: the live pass alone with the automatic handoff off, to
        // tell its baton writes from the rest of the pass.
        const auto part = state.range(0);
        if (part == 4 || part == 5) {
            qevkit::AutoHandoffConfig handoff;
            handoff.autoEnabled = false;
            handoff.save(home.defaults);
        }
        vantorel::QtScheduler scheduler;
        vantorel::HubContext context{home.paths, home.defaults, home.configService, scheduler};
        context.liveScanner = [&corpus, part] { return liveSessions(corpus, part == 5); };
        auto hub = std::make_unique<vantorel::AppState>(std::move(context));
        // The idle loop first, as long as a refresh takes, in the same run.
        QElapsedTimer idle;
        idle.start();
        idleWorst = std::max(idleWorst, heartbeatWhile([&] { return idle.elapsed() < 1000; }).maxGapMs);
        // Argument 5: a live pass over reviews already shown, whose
        // collisions rebuild the alert rows of every review.
        if (part == 5) {
            bool loaded = false;
            hub->refreshQev([&] { loaded = true; });
            heartbeatWhile([&] { return !loaded; });
        }
        state.ResumeTiming();

        // Argument 0: all three at once; 1, 2, 3: the reviews, the live pass
        // or the lane bus alone, to tell which one stalls.
        bool reviewsDone = part != 0 && part != 1, liveDone = part != 0 && part != 2 && part != 4 && part != 5,
             lanesDone = part != 0 && part != 3;
        if (!reviewsDone) hub->refreshQev([&] { reviewsDone = true; });
        if (!liveDone) hub->refreshLive(true, [&] { liveDone = true; });
        if (!lanesDone) hub->refreshLaneBus([&] { lanesDone = true; });
        // A live pass ends with the automatic handoff: its writes count too.
        const bool handoff = part == 0 || part == 2;
        const Stall stall = heartbeatWhile([&] {
            return !reviewsDone || !liveDone || !lanesDone || hub->alertRebuild().pending() ||
                   (handoff && !hub->handoff().lastAutoHandoffAt().has_value());
        });
        worst = std::max(worst, stall.maxGapMs);
        collisions = static_cast<double>(hub->live().collisions().size());
        turnWorst = std::max(turnWorst, stall.maxTurnMs);
        if (part == 5 &&
            hub->alerts().publishedAlerts().size() <= static_cast<std::size_t>(kRoots * kRecordsPerRoot) / 4)
            state.SkipWithError("the review rows were not shown");
        if ((part == 0 || part == 1 || part == 5) &&
            hub->reviews().qevReviews().size() != static_cast<std::size_t>(kRoots * kRecordsPerRoot))
            state.SkipWithError("not every record was read");
        if ((part == 0 || part == 3) &&
            hub->laneBus().laneBusUnreadCount() != static_cast<std::size_t>(kLanes * kMessagesPerLane))
            state.SkipWithError("not every lane message was read");

        state.PauseTiming();
        hub.reset();
        state.ResumeTiming();
    }
    state.counters["max_gap_ms"] = worst;
    state.counters["idle_max_gap_ms"] = idleWorst;
    state.counters["max_turn_ms"] = turnWorst;
    state.counters["reviews"] = kRoots * kRecordsPerRoot;
    state.counters["sessions"] = kSessions;
    state.counters["collisions"] = collisions;
    state.counters["lane_messages"] = kLanes * kMessagesPerLane;
}
BENCHMARK(BM_HubRefreshAtScaleGuiStall)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace hubrefreshstall
