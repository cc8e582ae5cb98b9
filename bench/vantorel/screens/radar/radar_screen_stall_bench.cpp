// The longest GUI-thread stall while the radar screen is shown and its store
// ingests 100,000 rows with three filter edits reloading behind it, against
// the same heartbeat over the shown screen left idle in the same run.
// Counters: max_gap_ms (ingest and reloads), idle_max_gap_ms, max_turn_ms;
// the aim is no stall over 16 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <filesystem>

#include "qevkit/radar/adapters/radar_adapter.h"
#include "qevkit/radar/store/radar_store.h"
#include "support/gui_stall.h"
#include "support/qt_bench_main.h"
#include "vantorel/screens/radar/radar_screen.h"
#include "vantorel/services/radar/radar_store_bridge.h"
#include "vantorel/services/scheduling/qt_scheduler.h"

namespace {

constexpr int kStallRoots = 100;
constexpr int kStallRowsPerRoot = 1000;  // 100,000 rows

// A source of many roots, each replaced whole with its rows.
class StallAdapter final : public qevkit::RadarAdapter {
public:
    // The same adapter ID is passed to rowID and to record below, so every row's id comes from
    // this string together with the row's pointer.
    std::string adapterID() const override { return "qev_record"; }
    // Builds each root's 1,000 rows and records them one root at a time, returning only the last
    // root's report. Fields cycle with the row number: row 905 gets category "ui" (905 % 6 = 5),
    // severity medium (905 % 4 = 1) and an occurredAt 5 hours before now (905 % 900).
    qevkit::RadarIngestReport ingest(qevkit::RadarIndex& index, qevkit::TimePoint now) const override {
        static const char* kCategories[] = {"code", "tests", "docs", "ci-cd", "db", "ui"};
        static const qevkit::RadarSeverity kSeverities[] = {qevkit::RadarSeverity::high, qevkit::RadarSeverity::medium,
                                                            qevkit::RadarSeverity::low,
                                                            qevkit::RadarSeverity::unmeasured};
        qevkit::RadarIngestReport last;
        for (int r = 0; r < kStallRoots; ++r) {
            std::vector<qevkit::RadarRow> rows;
            rows.reserve(kStallRowsPerRoot);
            for (int i = 0; i < kStallRowsPerRoot; ++i) {
                qevkit::RadarRow row;
                row.pointer = "root" + std::to_string(r) + "/.qev/findings/qev_" + std::to_string(i) + ".json";
                row.id = qevkit::RadarAdapterSupport::rowID("qev_record", row.pointer);
                row.source = qevkit::RadarSource::qevRecord;
                row.rootID = "root-" + std::to_string(r);
                row.project = "repo" + std::to_string(r % 12);
                row.category = kCategories[i % 6];
                row.categoryBasis = qevkit::RadarCategoryBasis::derived;
                row.severity = kSeverities[i % 4];
                row.reviewState = qevkit::RadarReviewState::completeWithFindings;
                row.occurredAt = now - std::chrono::hours(i % 900);
                row.dating = qevkit::RadarDating::recorded;
                row.title = "Unchecked index in loader " + std::to_string(i);
                row.body = "The loader reads past the end of table " + std::to_string(r) + ".";
                rows.push_back(std::move(row));
            }
            // Called once per root with that root's full row set, so each of the 100 roots is
            // replaced whole.
            last = qevkit::RadarAdapterSupport::record("qev_record", "root-" + std::to_string(r), rows,
                                                       qevkit::RadarIngestOutcome::read(), index, now, std::nullopt);
        }
        return last;
    }
};

void BM_RadarScreenIngestGuiStall(benchmark::State& state) {
    double worst = 0, idleWorst = 0, turnWorst = 0;
    // Each iteration builds a fresh index in a folder named by the process ID. Removing the folder
    // first clears anything a previous run with the same PID left behind.
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder =
            std::filesystem::temp_directory_path() / ("vantorel-radar-stall-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        {
            vantorel::QtScheduler scheduler;
            qevkit::SystemClock clock;
            qevkit::RadarStore::Sources sources;
            sources.adapters = {std::make_shared<StallAdapter>()};
            auto store =
                qevkit::RadarStore::create(std::make_shared<qevkit::RadarIndex>(folder + "/radar-index.sqlite"),
                                           std::nullopt, std::move(sources), scheduler, clock);
            vantorel::RadarStoreBridge bridge(store);
            vantorel::RadarScreen screen(bridge, clock);
            screen.resize(1280, 900);
            // Timing covers only showing the screen and the heartbeat. Building the store and the
            // screen stays outside it.
            state.ResumeTiming();

            screen.show();  // the first refresh: every row ingested
            QElapsedTimer started;
            started.start();
            int edits = 0;
            // Each filter edit fires once, after 300, 600 and then 900 ms. The third edit resets
            // the filter to only the default limit, which undoes the query and category set by the
            // first two.
            const auto stall = benchsupport::heartbeatWhile([&] {
                // Three filter edits while the read runs, each reloading.
                if (edits < 3 && started.elapsed() > 300 * (edits + 1)) {
                    auto filter = store->filter();
                    if (edits == 0) filter.query = "loader";
                    if (edits == 1) filter.categories = {"code"};
                    if (edits == 2) filter = qevkit::RadarFilter{.limit = qevkit::RadarStore::defaultLimit};
                    store->setFilter(filter);
                    ++edits;
                }
                // The heartbeat keeps running until all three edits are made, ingestion has
                // stopped, at least 1.5 s have passed and a snapshot counts all 100,000 rows. The
                // snapshot null check comes before the indexTotal read, so that read is reached
                // only when a snapshot exists.
                return edits < 3 || store->ingesting() || !store->snapshot() || started.elapsed() < 1500 ||
                       store->snapshot()->indexTotal < kStallRoots * kStallRowsPerRoot;
            });
            worst = std::max(worst, stall.maxGapMs);
            turnWorst = std::max(turnWorst, stall.maxTurnMs);
            // An index holding fewer or more rows than 100 × 1,000 marks the iteration as an error
            // instead of reporting its gaps.
            if (store->snapshot()->indexTotal != kStallRoots * kStallRowsPerRoot)
                state.SkipWithError("not every row was indexed");

            state.PauseTiming();
            // The same screen, shown and idle, as long again.
            const qint64 busy = started.elapsed();
            QElapsedTimer idle;
            idle.start();
            idleWorst =
                std::max(idleWorst, benchsupport::heartbeatWhile([&] { return idle.elapsed() < busy; }).maxGapMs);
            screen.hide();
            // Waits up to 60 s for any ingest still in progress to end, so the store is not
            // destroyed while it is ingesting.
            benchsupport::spinUntil([&] { return !store->ingesting(); }, 60'000);
        }
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    // All three gap counters keep the maximum over both iterations, not an average.
    state.counters["max_gap_ms"] = worst;
    state.counters["idle_max_gap_ms"] = idleWorst;
    state.counters["max_turn_ms"] = turnWorst;
    state.counters["rows"] = kStallRoots * kStallRowsPerRoot;
}
// Only two iterations, because each one ingests 100,000 rows. Real time is used because the work
// is measured against the wall clock rather than this thread's CPU time.
BENCHMARK(BM_RadarScreenIngestGuiStall)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return benchsupport::runQtBenchmarks(argc, argv); }
