// The findings ledger over 10,000 records holding 100,000 findings: a cold
// build, a build in which one record changed (the memo words only that
// line again), and a build in which nothing changed (the memo hands out the
// list it handed out last, copying no line; given the shared list, hashing no
// review either), against building the seat board
// over the same records in the same run.
#include <benchmark/benchmark.h>

#include "qevkit/review/ledger/findings_ledger.h"
#include "qevkit/review/ledger/ledger_memo.h"
#include "qevkit/review/records/qev_watch_roots.h"
#include "qevkit/review/seatboard/seat_board.h"

namespace {

using namespace qevkit;

constexpr int kRoots = 20;
constexpr int kFindingsPerReview = 10;
const std::string kHome = "/nonexistent/home";

std::string rootOf(int i) { return "/nonexistent/bench/project-" + std::to_string(i % kRoots); }

SharedReviews makeReviews(int count) {
    static const char* const kSeverities[] = {"CRITICAL", "HIGH", "MED", "LOW", "INFO", "HIGH", "LOW", "MEDIUM"};
    static const char* const kSeats[] = {"echo", "obsidian", "zen", "zizev"};
    auto reviews = std::make_shared<std::vector<QevReview>>();
    reviews->reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QevReview r;
        r.id = "qev_20260301_" + std::to_string(100000 + i);
        r.createdAt = TimePoint{std::chrono::seconds{1'780'000'000 - i * 60}};
        r.projectId = "project-" + std::to_string(i % kRoots);
        r.projectName = r.projectId;
        r.repoRoot = rootOf(i);
        r.scope = i % 3 == 0 ? "last-wave" : "last-commit";
        r.panelComplete = i % 7 != 0;
        r.panelExpected = 4;
        r.path = rootOf(i) + "/.qev/findings/qev_" + r.id + ".json";
        for (int s = 0; s < 4; ++s) {
            QevMemberResult m;
            m.name = kSeats[s];
            m.ran = (i + s) % 9 != 0;
            m.verdict = "FLAG";
            m.summary = "looked at the change";
            r.members.push_back(std::move(m));
        }
        for (int f = 0; f < kFindingsPerReview; ++f) {
            QevFindingItem item;
            item.severity = kSeverities[(i + f) % 8];
            item.title = "Finding " + std::to_string(f) + " of review " + std::to_string(i);
            item.detail = "The change leaves a path where the value is read after it was released.";
            item.file = "src/module_" + std::to_string(f) + ".cpp";
            item.line = 10 + f;
            r.members[static_cast<std::size_t>(f % 4)].findings.push_back(std::move(item));
        }
        reviews->push_back(std::move(r));
    }
    return reviews;
}

std::vector<std::string> watchRoots() {
    std::vector<std::string> roots;
    for (int i = 0; i <= kRoots; ++i) roots.push_back(rootOf(i) + (i == kRoots ? "-unreviewed" : ""));
    return roots;
}

// Baseline: the seat board over the same records.
void BM_SeatBoardBuild(benchmark::State& state) {
    SeatBoardInputs in;
    in.reviews = makeReviews(static_cast<int>(state.range(0)));
    in.watchRoots = watchRoots();
    QevService::CanonicalRootCache roots(kHome);
    const auto projects = SeatBoard::projectEntries(*in.reviews, in.watchRoots, roots);
    for (auto _ : state) benchmark::DoNotOptimize(SeatBoard::build(in, projects, roots));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SeatBoardBuild)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_LedgerColdBuild(benchmark::State& state) {
    const auto reviews = makeReviews(static_cast<int>(state.range(0)));
    const auto roots = watchRoots();
    for (auto _ : state) benchmark::DoNotOptimize(FindingsLedger::entries(*reviews, roots, {}, kHome));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LedgerColdBuild)->Arg(10'000)->Unit(benchmark::kMillisecond);

// One record gains a finding between renders; the memo words that line again
// and reuses the other 9,999.
void BM_LedgerOneReviewChanged(benchmark::State& state) {
    auto reviews = makeReviews(static_cast<int>(state.range(0)));
    auto& changing = const_cast<std::vector<QevReview>&>(*reviews);
    const auto roots = watchRoots();
    LedgerMemo memo;
    memo.entries(changing, roots, {}, kHome);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        auto& findings = changing[4'242].members[0].findings;
        if (flip)
            findings.push_back({.severity = "CRITICAL", .title = "Arrived between renders"});
        else
            findings.pop_back();
        benchmark::DoNotOptimize(memo.entries(changing, roots, {}, kHome));
    }
    state.counters["made"] = static_cast<double>(memo.lastMade());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LedgerOneReviewChanged)->Arg(10'000)->Unit(benchmark::kMillisecond);

// A destination switch: the record is made again from the same records.
void BM_LedgerNothingChanged(benchmark::State& state) {
    const auto reviews = makeReviews(static_cast<int>(state.range(0)));
    const auto roots = watchRoots();
    LedgerMemo memo;
    const LedgerLines first = memo.entries(*reviews, roots, {}, kHome);
    bool same = true;
    for (auto _ : state) {
        const LedgerLines again = memo.entries(*reviews, roots, {}, kHome);
        same = same && again == first;
        benchmark::DoNotOptimize(again.get());
    }
    state.counters["same_list"] = same ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LedgerNothingChanged)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The same switch with the shared list handed over, as the console's record
// maker does: the reviews' fingerprints were kept with the list.
void BM_LedgerNothingChangedSharedList(benchmark::State& state) {
    const auto reviews = makeReviews(static_cast<int>(state.range(0)));
    const auto roots = watchRoots();
    LedgerMemo memo;
    const LedgerLines first = memo.entries(reviews, roots, {}, kHome);
    bool same = true;
    for (auto _ : state) {
        const LedgerLines again = memo.entries(reviews, roots, {}, kHome);
        same = same && again == first && memo.lastHashed() == 0;
        benchmark::DoNotOptimize(again.get());
    }
    state.counters["same_list"] = same ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LedgerNothingChangedSharedList)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
