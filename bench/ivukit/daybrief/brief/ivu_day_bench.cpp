// The day brief over a 512 KiB note and a board of 500 directives: the whole
// brief (read, sections, ask and closing) against reading the same files
// alone in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ivukit/daybrief/brief/ivu_day.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/vault/text/vault_text.h"

namespace {

using Steady = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Makes a unique temporary root holding a vault with the current day's note and a lane bus with
// 500 directive files. The destructor removes the root.
struct DayBenchFolders {
    std::string root;
    std::string vault;
    std::string bus;
    std::string note;
    qevkit::TimePoint now = std::chrono::system_clock::now();

    DayBenchFolders() {
        std::string pattern = (fs::temp_directory_path() / "vantorel-day-bench-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in pattern and creates that directory, which is why
        // pattern is a mutable copy.
        root = mkdtemp(pattern.data());
        vault = root + "/vault";
        bus = root + "/lane-bus";
        // The note is named for the day of now in UTC, the same zone that BM_DayBrief passes to
        // IvuDay::read.
        note = vault + "/daily/" + qevkit::VaultText::day(now, "UTC") + ".md";
        fs::create_directories(fs::path(note).parent_path());
        std::string text = "# Today\n\n## Index\n";
        // Lines are appended while the text is more than 200 bytes short of noteMaxBytes. Each
        // line is well under 200 bytes, so the note ends just below the cap.
        for (int i = 0; text.size() < ivukit::IvuDay::noteMaxBytes - 200; ++i)
            text += "- Reviewed [[projects/p" + std::to_string(i) + "|project " + std::to_string(i) +
                    "]] and fixed a finding \u2014 [[#Review " + std::to_string(i) + "]]\n";
        std::ofstream(note) << text;
        const std::string directives = bus + "/.autonomous/directives";
        fs::create_directories(directives);
        for (int i = 0; i < 500; ++i) {
            char id[32];
            // The id is "vld-" plus i + 1 as 16 hex digits, so i = 9 gives vld-000000000000000a.
            std::snprintf(id, sizeof id, "vld-%016x", i + 1);
            // Every tenth directive (i = 0, 10, ...) is a radar and the rest are fix. Lanes cycle
            // from lane-0 to lane-6.
            const std::string kind = i % 10 == 0 ? "radar" : "fix";
            std::ofstream(directives + "/" + id + ".md")
                << "---\n{\"schema\":\"vl.directive/1\",\"kind\":\"" << kind << "\",\"title\":\"Directive " << i
                << "\",\"lane\":\"lane-" << i % 7 << "\"}\n---\nbody of the directive\n";
        }
    }
    ~DayBenchFolders() { fs::remove_all(root); }
};

void BM_DayBrief(benchmark::State& state) {
    // A static local: the folders are made once, when this benchmark first runs.
    static const DayBenchFolders f;
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    double briefMs = 0, readMs = 0;
    for (auto _ : state) {
        auto t0 = Steady::now();
        const ivukit::IvuDay day = ivukit::IvuDay::read(f.now, "UTC", f.vault, f.bus);
        auto sections = day.sections(l10n);
        auto closing = day.closing(l10n);
        benchmark::DoNotOptimize(sections);
        benchmark::DoNotOptimize(closing);
        auto t1 = Steady::now();
        // The baseline span reads the note with the same cap the brief uses, and each directive
        // file with a 1 MiB cap.
        std::size_t bytes = qevkit::QevSafeRead::regularFileOutcome(f.note, ivukit::IvuDay::noteMaxBytes).bytes.size();
        for (const auto& entry : fs::directory_iterator(f.bus + "/.autonomous/directives"))
            bytes += qevkit::QevSafeRead::regularFileOutcome(entry.path().string(), 1 << 20).bytes.size();
        benchmark::DoNotOptimize(bytes);
        auto t2 = Steady::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        briefMs += ms;
        readMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        // Only the brief span becomes the iteration time; the read span is kept for the counters.
        state.SetIterationTime(ms / 1000);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["brief_ms"] = briefMs / n;
    state.counters["read_only_ms"] = readMs / n;
    // A ratio of the totals: 6 ms of brief over 2 ms of reading gives 3.
    state.counters["brief_over_read"] = briefMs / readMs;
}
// Ten iterations. UseManualTime makes the brief span the reported time.
BENCHMARK(BM_DayBrief)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
