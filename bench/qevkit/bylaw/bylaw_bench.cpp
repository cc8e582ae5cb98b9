// The bylaw's file work: merging the marked block into a 5 MB CLAUDE.md,
// against reading and writing the same bytes with plain calls in the same
// run; and one drift sweep over the five targets, against reading the five
// files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "qevkit/bylaw/drift/bylaw_drift_alerts.h"
#include "qevkit/bylaw/install/bylaw_document_store.h"
#include "qevkit/foundation/core/defaults.h"

namespace {

namespace fs = std::filesystem;
using qevkit::BylawInstallTarget;

void writeWhole(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string readWhole(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
}

// A home with every agent's folder, the law installed, and a CLAUDE.md of
// about 5 MB of the user's own text above the block.
struct BenchHome {
    std::string root;
    qevkit::BylawPlaces places;
    qevkit::InMemoryDefaults defaults;
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    qevkit::BylawService::DocumentStore store;
    qevkit::BylawDocument doc;

    BenchHome() {
        char pattern[] = "/tmp/vantorel-bylaw-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        places = {root + "/home", root + "/home/.local/share/Vantorel"};
        for (const char* folder : {"/.claude", "/.cursor", "/.grok"}) fs::create_directories(places.home + folder);
        store = qevkit::BylawService::DocumentStore::over(defaults, places, clock);
        doc = qevkit::BylawService::loadDocument(store);
        std::string own;
        while (own.size() < 5 * 1024 * 1024) own += "- a rule of my own that the bylaw must leave where it is\n";
        writeWhole(places.resolvedPath(BylawInstallTarget::claudeGlobal), own);
        (void)qevkit::BylawService::installAll(doc, {}, store);
    }
    ~BenchHome() { fs::remove_all(root); }
};

BenchHome& home() {
    static BenchHome shared;
    return shared;
}

void BM_MarkerMergeInto5MBClaudeFile(benchmark::State& state) {
    BenchHome& h = home();
    for (auto _ : state) {
        auto written = qevkit::BylawService::install(h.doc, BylawInstallTarget::claudeGlobal, h.places, {});
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) *
        static_cast<std::int64_t>(fs::file_size(h.places.resolvedPath(BylawInstallTarget::claudeGlobal))));
}
BENCHMARK(BM_MarkerMergeInto5MBClaudeFile)->Unit(benchmark::kMillisecond);

// The floor: the same bytes read and written back through a temporary file
// and a rename, with no checks and no merge.
void BM_ReadAndWriteTheSameBytes(benchmark::State& state) {
    BenchHome& h = home();
    const std::string path = h.places.resolvedPath(BylawInstallTarget::claudeGlobal);
    for (auto _ : state) {
        const std::string bytes = readWhole(path);
        writeWhole(path + ".tmp", bytes);
        std::rename((path + ".tmp").c_str(), path.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_ReadAndWriteTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_OneDriftSweep(benchmark::State& state) {
    BenchHome& h = home();
    const qevkit::BylawDriftAlerts::Measure measure = [&h] {
        return qevkit::BylawReachSnapshot::capture(qevkit::BylawService::loadDocument(h.store), h.places,
                                                   h.clock->now(), nullptr)
            .rows;
    };
    for (auto _ : state) {
        auto alerts = qevkit::BylawDriftAlerts::tick(h.defaults, measure, {}, h.places.home, h.clock->now());
        benchmark::DoNotOptimize(alerts);
    }
}
BENCHMARK(BM_OneDriftSweep)->Unit(benchmark::kMillisecond);

void BM_ReadTheFiveTargets(benchmark::State& state) {
    BenchHome& h = home();
    for (auto _ : state)
        for (BylawInstallTarget target : qevkit::kAllBylawInstallTargets)
            benchmark::DoNotOptimize(readWhole(h.places.resolvedPath(target)));
}
BENCHMARK(BM_ReadTheFiveTargets)->Unit(benchmark::kMillisecond);

}  // namespace
