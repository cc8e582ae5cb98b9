// An AGENTS.md a cloned repository brings: start markers up to the read cap,
// closed by one block. Injecting the findings into it (read, find the block,
// replace it, write the file back) is measured against reading the file
// alone and against writing it back, and the text step alone against
// copying the text, in the same run.
//   VANTOREL_MARKER_BENCH_BYTES  the file's size (default 8 MiB, the cap)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/live/rulefiles/person_agent_file.h"
#include "qevkit/live/rulefiles/qev_section_markers.h"

namespace {

namespace fs = std::filesystem;
namespace Markers = qevkit::QevSectionMarkers;

const std::string kMarkerBenchFindings = "# QEV live findings\n\nHIGH · src/a.cpp:12 · use after free\n";

std::size_t markerBenchBytes() {
    const char* text = std::getenv("VANTOREL_MARKER_BENCH_BYTES");
    return text ? std::strtoull(text, nullptr, 10) : qevkit::PersonAgentFile::kReadCap;
}

// Start markers, then the block as the inject writes it: the inject gives
// back a file of the same size, so every round writes the whole file.
std::string markerBenchText() {
    const std::string block = Markers::injectSection("", kMarkerBenchFindings);
    std::string text;
    const std::size_t size = markerBenchBytes();
    while (text.size() + Markers::kStart.size() + 1 + block.size() <= size)
        text.append(Markers::kStart).push_back('\n');
    text.append(size - text.size() - block.size(), '\n');
    return text + block;
}

struct MarkerBenchFile {
    std::string root;
    std::string path;
    MarkerBenchFile() {
        std::string pattern = "/tmp/vantorel-marker-bench-XXXXXX";
        root = ::mkdtemp(pattern.data());
        path = root + "/AGENTS.md";
        qevkit::AtomicFileWriter::writeAtomically(markerBenchText(), path, root);
    }
    ~MarkerBenchFile() { fs::remove_all(root); }
};

void BM_InjectIntoMarkerFile(benchmark::State& state) {
    const MarkerBenchFile file;
    for (auto _ : state) {
        auto written = qevkit::PersonAgentFile::rewrite(file.path, file.root, [](const std::string& current) {
            return std::optional<std::string>(Markers::injectSection(current, kMarkerBenchFindings));
        });
        if (!written) state.SkipWithError(qevkit::PersonAgentFile::describe(written.error()).c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file.path)));
}
BENCHMARK(BM_InjectIntoMarkerFile)->Unit(benchmark::kMillisecond);

void BM_ReadMarkerFile(benchmark::State& state) {
    const MarkerBenchFile file;
    for (auto _ : state) {
        auto bytes = qevkit::QevSafeRead::regularFile(file.path, qevkit::PersonAgentFile::kReadCap);
        if (!bytes) state.SkipWithError("unread");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file.path)));
}
BENCHMARK(BM_ReadMarkerFile)->Unit(benchmark::kMillisecond);

// What any rewrite of the file costs: the same bytes written back the way
// the writer does (a temporary file, fsync, rename).
void BM_WriteMarkerFileBack(benchmark::State& state) {
    const MarkerBenchFile file;
    const std::string text = markerBenchText();
    for (auto _ : state) {
        if (!qevkit::AtomicFileWriter::writeAtomically(text, file.path, file.root)) state.SkipWithError("unwritten");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WriteMarkerFileBack)->Unit(benchmark::kMillisecond);

void BM_InjectSectionText(benchmark::State& state) {
    const std::string text = markerBenchText();
    for (auto _ : state) benchmark::DoNotOptimize(Markers::injectSection(text, kMarkerBenchFindings));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InjectSectionText)->Unit(benchmark::kMillisecond);

void BM_CopyMarkerText(benchmark::State& state) {
    const std::string text = markerBenchText();
    for (auto _ : state) {
        std::string copy(text);
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CopyMarkerText)->Unit(benchmark::kMillisecond);

}  // namespace
