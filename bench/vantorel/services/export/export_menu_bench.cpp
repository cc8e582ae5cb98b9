// File › Export of the reviews as the menu runs it: a hub over a generated
// home of 10,000 review records (about 3 KB each, in the worker's format,
// spread over 40 projects whose reviews take turns in time), refreshed as
// the application refreshes, so the findings' long texts are left out and
// read again by the export; the text made on the worker pool, the chooser
// answered at once, the file written. Against writing the same bytes to the
// same folder the way the export writes them (a replace synced before and
// after its rename), in the same run, alternated: each iteration is one
// pair, the export first in every other pair, as the second write of a
// pair waits behind the first one's blocks. Counters: make_ms (asked until
// the chooser opens), write_ms (chosen until the outcome is published),
// export_ms (the whole) and write_same_bytes_ms, medians over the pairs;
// export_over_write, the ratio of those medians; worst_pair_over_write, the
// worst pair's own ratio; export_worst_ms and write_same_bytes_worst_ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "qevkit/export/payload/export_file.h"
#include "support/bench_hub_home.h"
#include "support/gui_stall.h"
#include "support/median.h"
#include "support/qt_bench_main.h"
#include "support/review_records.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/services/export/data_export_service.h"
#include "vantorel/services/export/export_chooser.h"
#include "vantorel/services/scheduling/qt_scheduler.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kProjects = 40;
using benchsupport::medianOf;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Home {
    std::string folder;
    std::vector<std::string> roots;
    explicit Home(int reviews) {
        folder = std::filesystem::temp_directory_path() / ("vantorel-export-menu-bench-" + std::to_string(::getpid()));
        roots = benchsupport::makeRoots(folder, kProjects, "project");
        for (int n = 0; n < reviews; ++n) {
            const std::string& root = roots[static_cast<std::size_t>(n % kProjects)];
            std::ofstream(root + "/.qev/findings/qev_scale_" + std::to_string(n) + ".json")
                << benchsupport::fullRecord(root, n % kProjects, n);
        }
        std::filesystem::create_directories(folder + "/out");
    }
    ~Home() { std::filesystem::remove_all(folder); }
};

// Answers at once with `path`, noting when it was asked.
class ChooserAtOnce final : public vantorel::ExportChooser {
public:
    explicit ChooserAtOnce(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> choose(const Request&) override {
        askedAt = Clock::now();
        return path_;
    }
    Clock::time_point askedAt;

private:
    std::string path_;
};

void BM_ExportFromTheMenu(benchmark::State& state) {
    const int reviews = static_cast<int>(state.range(0));
    Home home(reviews);
    benchsupport::BenchHubHome hubHome(home.folder, home.folder, home.roots);
    vantorel::QtScheduler scheduler;
    auto hub = std::make_unique<vantorel::AppState>(
        vantorel::HubContext{hubHome.paths, hubHome.defaults, hubHome.configService, scheduler});
    bool refreshed = false;
    hub->refreshQev([&] { refreshed = true; });
    if (!benchsupport::spinUntil([&] { return refreshed; }, 600'000) ||
        hub->reviews().qevReviews().size() != static_cast<std::size_t>(reviews)) {
        state.SkipWithError("the refresh did not publish every review");
        return;
    }
    const std::string exported = home.folder + "/out/qev.json";
    const std::string reference = home.folder + "/out/same-bytes.json";
    auto chooser = std::make_shared<ChooserAtOnce>(exported);
    hub->dataExport().setChooser(chooser);

    auto exportOnce = [&](double& make, double& write, double& whole) {
        make = write = whole = 0;
        std::optional<vantorel::ExportResult> result;
        bool done = false;
        const auto asked = Clock::now();
        hub->dataExport().startExport(qevkit::ExportKind::qev, false, [&](std::optional<vantorel::ExportResult> r) {
            result = std::move(r);
            done = true;
        });
        if (!benchsupport::spinUntil([&] { return done; }, 600'000) || !result || !result->path)
            state.SkipWithError("the export did not finish");
        const auto ended = Clock::now();
        make += msBetween(asked, chooser->askedAt);
        write += msBetween(chooser->askedAt, ended);
        whole += msBetween(asked, ended);
    };
    // The bytes the menu writes, taken from its first export.
    double ignored = 0;
    exportOnce(ignored, ignored, ignored);
    std::string bytes;
    {
        std::ifstream in(exported, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }

    std::vector<double> makes, writes, wholes, sames, pairRatios;
    auto writeSameBytes = [&] {
        const auto a = Clock::now();
        if (!qevkit::ExportFile::write(bytes, reference)) state.SkipWithError("write failed");
        return msBetween(a, Clock::now());
    };
    bool exportFirst = false;
    for (auto _ : state) {
        double make = 0, write = 0, whole = 0, same = 0;
        if (exportFirst) exportOnce(make, write, whole);
        same = writeSameBytes();
        if (!exportFirst) exportOnce(make, write, whole);
        exportFirst = !exportFirst;
        makes.push_back(make);
        writes.push_back(write);
        wholes.push_back(whole);
        sames.push_back(same);
        pairRatios.push_back(whole / same);
    }
    state.counters["make_ms"] = medianOf(makes);
    state.counters["write_ms"] = medianOf(writes);
    state.counters["export_ms"] = medianOf(wholes);
    state.counters["write_same_bytes_ms"] = medianOf(sames);
    state.counters["export_over_write"] = medianOf(wholes) / medianOf(sames);
    state.counters["worst_pair_over_write"] = std::ranges::max(pairRatios);
    state.counters["export_worst_ms"] = std::ranges::max(wholes);
    state.counters["write_same_bytes_worst_ms"] = std::ranges::max(sames);
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["reviews"] = reviews;
}
BENCHMARK(BM_ExportFromTheMenu)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return benchsupport::runQtBenchmarks(argc, argv); }
