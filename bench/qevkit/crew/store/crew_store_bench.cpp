// Reading a 50-seat crew file (the safe read, parsing, every rule and 50
// seat digests) against the safe read of the same bytes alone in the same
// run: the board and the owner lines read the file on every reload, so the
// checks should cost a small multiple of reading it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace {

using Steady = std::chrono::steady_clock;

struct CrewStoreBenchHome {
    std::string root;
    qevkit::crew::CrewStore store{""};

    CrewStoreBenchHome() {
        char folder[] = "/tmp/crew-store-bench-XXXXXX";
        if (::mkdtemp(folder) == nullptr) std::abort();
        root = folder;
        store = qevkit::crew::CrewStore(root + "/crew/crew.json");
        const auto crew = qevkit::crew::RivuveRizare::draft({"Acme", "tools"}, qevkit::crew::CrewSize::fifty, 0,
                                                            qevkit::crew::CrewNameBank::standard())
                              .crew;
        if (!store.save(crew, qevkit::crew::CrewStore::Writer::oracle, std::chrono::system_clock::now())) std::abort();
    }
    ~CrewStoreBenchHome() { std::filesystem::remove_all(root); }
};

void BM_CrewStoreRead(benchmark::State& state) {
    static const CrewStoreBenchHome home;
    double readMs = 0, bytesMs = 0;
    for (auto _ : state) {
        auto t0 = Steady::now();
        auto reading = home.store.read();
        if (reading.kind != qevkit::crew::CrewStore::Reading::Kind::read) std::abort();
        benchmark::DoNotOptimize(reading);
        auto t1 = Steady::now();
        auto bytes = qevkit::QevSafeRead::regularFileOutcome(home.store.path(), qevkit::crew::CrewStore::kMaxBytes);
        benchmark::DoNotOptimize(bytes);
        auto t2 = Steady::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        readMs += ms;
        bytesMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.SetIterationTime(ms / 1000);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["crew_read_ms"] = readMs / n;
    state.counters["bytes_read_ms"] = bytesMs / n;
    state.counters["crew_over_bytes"] = readMs / bytesMs;
}
BENCHMARK(BM_CrewStoreRead)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
