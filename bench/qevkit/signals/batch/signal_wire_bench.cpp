// The wire bytes of a full batch (every key, 20 ideas of 2000 scalars)
// against a plain JSON dump of the same batch.
#include <benchmark/benchmark.h>

#include "qevkit/signals/batch/signal_allow_list.h"

namespace {

// A function-local static, built once on the first call and shared by both benchmarks.
const qevkit::SignalBatch& fullBatch() {
    static const qevkit::SignalBatch batch = [] {
        qevkit::SignalBatch b("0F8FAD5B-D9CB-469F-A165-70867728950E", "2026-12-14",
                              {qevkit::SignalProduct::vl, "1.2.3", "123", 12, "x86_64", "unmeasured"});
        // Every key of each vocabulary and every allowed proposal key gets a value, which makes
        // the batch full.
        for (const auto m : qevkit::SignalVocabulary::perfMetrics) b.perf[std::string(m)] = 1234.5;
        for (const auto s : qevkit::SignalVocabulary::surfaces) b.usage[std::string(s)] = 999;
        for (const auto e : qevkit::SignalVocabulary::errorCodes) b.errors[std::string(e)] = 7;
        for (const auto& k : qevkit::SignalAllowList::proposalKeys()) b.proposals[k] = 3;
        // 20 shared entries of 2,000 characters each, filled with the letters 'a' through 't'.
        b.shared.resize(20);
        for (int i = 0; i < 20; ++i) {
            b.shared[i].surface = qevkit::SignalSurface::radar;
            b.shared[i].kind = qevkit::SignalKind::perf;
            b.shared[i].text.assign(2000, char('a' + i));
        }
        return b;
    }();
    return batch;
}

void BM_WireBytesOfAFullBatch(benchmark::State& state) {
    for (auto _ : state) {
        auto bytes = qevkit::SignalAllowList::wireBytes(fullBatch());
        // An empty result means the allow list refused the batch, which marks the run as failed.
        if (!bytes) state.SkipWithError("refused");
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_PlainDumpOfAFullBatch(benchmark::State& state) {
    // The plain dump indents with two spaces, with no filtering.
    for (auto _ : state) benchmark::DoNotOptimize(fullBatch().toJson().dump(2));
}

BENCHMARK(BM_PlainDumpOfAFullBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WireBytesOfAFullBatch)->Unit(benchmark::kMicrosecond);

}  // namespace
