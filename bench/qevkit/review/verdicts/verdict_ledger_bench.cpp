// Reducing 100,000 verdict records to the current verdict of each finding,
// and putting them in the fixed order, against a plain sort of the same
// records by their instant in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "qevkit/review/verdicts/qev_seat_verdict_ledger.h"

namespace {

using namespace qevkit;

// 100,000 records over 40,000 findings: most findings judged once, some
// changed later, a few refuted and confirmed at the same instant.
std::vector<QevSeatVerdict> makeVerdicts(int count) {
    static const char* const kSeats[] = {"zizev", "Echo", "zen", "obsidian"};
    std::vector<QevSeatVerdict> verdicts;
    verdicts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int finding = (i * 7919) % 40'000;
        QevSeatVerdict v;
        v.reviewID = "qev_20260301_" + std::to_string(finding / 10);
        v.seat = kSeats[finding % 4];
        v.findingKey = "fp-" + std::to_string(finding);
        v.verdict = static_cast<QevSeatVerdictKind>(i % 4);
        v.recordedAt = TimePoint{std::chrono::seconds{1'780'000'000 + (i % 1000)}};
        if (i % 5 == 0) v.note = "checked against main";
        verdicts.push_back(std::move(v));
    }
    return verdicts;
}

void BM_PlainSortByInstant(benchmark::State& state) {
    const auto verdicts = makeVerdicts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto copy = verdicts;
        std::stable_sort(copy.begin(), copy.end(),
                         [](const QevSeatVerdict& a, const QevSeatVerdict& b) { return a.recordedAt < b.recordedAt; });
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainSortByInstant)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_LedgerCurrent(benchmark::State& state) {
    const auto verdicts = makeVerdicts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto current = QevSeatVerdictLedger::current(verdicts);
        benchmark::DoNotOptimize(current);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LedgerCurrent)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_LedgerDeterministicOrder(benchmark::State& state) {
    const auto verdicts = makeVerdicts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto ordered = QevSeatVerdictLedger::deterministicOrder(verdicts);
        benchmark::DoNotOptimize(ordered);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LedgerDeterministicOrder)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
