// Seat board over 10,000 records holding 100,000 findings: a cold build
// (with and without the project rows), the cache's answer for unchanged
// inputs (the same shared list, and an equal copy of it), against a plain
// walk over the same findings in the same run.
#include <benchmark/benchmark.h>

#include "qevkit/review/records/qev_watch_roots.h"
#include "qevkit/review/seatboard/seat_board.h"
#include "qevkit/review/seatboard/seat_board_cache.h"

namespace {

using namespace qevkit;

// kRoots sets how many projects the reviews share, since review i belongs to project i % 20; at
// 10,000 reviews each project gets 500. kFindingsPerReview times the review count gives the
// 100,000 findings.
constexpr int kRoots = 20;
constexpr int kFindingsPerReview = 10;

// The root follows the same i % kRoots rule as projectId, so rootOf(23) is
// "/nonexistent/bench/project-3" and belongs to review 23's project.
std::string rootOf(int i) { return "/nonexistent/bench/project-" + std::to_string(i % kRoots); }

// Builds count reviews into one shared list, each field taken from the index i alone, so two calls
// with the same count give equal lists. Each review gets four seats, and its findings are spread
// over them.
SharedReviews makeReviews(int count) {
    // Finding f of review i takes kSeverities[(i + f) % 8]; for example i = 3 and f = 6 give index
    // 1, "HIGH". The table repeats two entries and mixes spellings.
    static const char* const kSeverities[] = {"CRITICAL", "HIGH", "MED", "LOW", "INFO", "HIGH", "LOW", "MEDIUM"};
    static const char* const kSeats[] = {"echo", "obsidian", "zen", "zizev"};
    auto reviews = std::make_shared<std::vector<QevReview>>();
    reviews->reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QevReview r;
        // The id adds 100000 to i, and inputsFor builds the same string, so the verdicts there
        // name these reviews.
        r.id = "qev_20260301_" + std::to_string(100000 + i);
        // Each later index is one minute older, so review 0 is the newest.
        r.createdAt = TimePoint{std::chrono::seconds{1'780'000'000 - i * 60}};
        r.projectId = "project-" + std::to_string(i % kRoots);
        r.projectName = r.projectId;
        r.repoRoot = rootOf(i);
        // Every third review (i % 3 == 0) is last-wave and the others are last-commit; every
        // seventh is marked incomplete just below.
        r.scope = i % 3 == 0 ? "last-wave" : "last-commit";
        r.headline = "QEV · findings in " + r.projectId;
        r.panelComplete = i % 7 != 0;
        r.panelExpected = 4;
        r.path = rootOf(i) + "/.qev/findings/qev_" + r.id + ".json";
        // Every fourth review is read; inputsFor sets showRead so those stay in the inputs.
        r.status = i % 4 == 0 ? "read" : "unread";
        for (int s = 0; s < 4; ++s) {
            QevMemberResult m;
            m.name = kSeats[s];
            // A seat does not run when (i + s) % 9 == 0, for example seat 2 of review 7, yet the
            // loop below still gives it findings.
            m.ran = (i + s) % 9 != 0;
            m.verdict = "FLAG";
            m.summary = "looked at the change";
            m.model = "openrouter/deepseek/deepseek-v4-flash";
            m.costUSD = 0.0021;
            m.durationMs = 8000 + s;
            r.members.push_back(std::move(m));
        }
        for (int f = 0; f < kFindingsPerReview; ++f) {
            QevFindingItem item;
            item.severity = kSeverities[(i + f) % 8];
            item.title = "Finding " + std::to_string(f) + " of review " + std::to_string(i);
            item.detail = "The change leaves a path where the value is read after it was released.";
            item.file = "src/module_" + std::to_string(f) + ".cpp";
            item.line = 10 + f;
            // Fingerprints are unique per finding, and finding 0's fingerprint, "fp-i-0", is the
            // one the verdicts in inputsFor name.
            item.fingerprint = "fp-" + std::to_string(i) + "-" + std::to_string(f);
            // Finding f goes to seat f % 4, so over f = 0..9 seats 0 and 1 get three findings each
            // and seats 2 and 3 get two each.
            r.members[static_cast<std::size_t>(f % 4)].findings.push_back(std::move(item));
        }
        reviews->push_back(std::move(r));
    }
    return reviews;
}

std::vector<std::string> watchRoots() {
    std::vector<std::string> roots;
    for (int i = 0; i < kRoots; ++i) roots.push_back(rootOf(i));
    return roots;
}

// Besides the reviews and the 20 watch roots, it adds one refuted verdict from seat "echo" on
// finding 0 of every tenth review: 1,000 verdicts at 10,000 reviews.
SeatBoardInputs inputsFor(int count) {
    SeatBoardInputs in;
    in.reviews = makeReviews(count);
    in.watchRoots = watchRoots();
    in.showRead = true;
    auto verdicts = std::make_shared<std::vector<QevSeatVerdict>>();
    for (int i = 0; i < count; i += 10)
        verdicts->push_back(QevSeatVerdict::make("qev_20260301_" + std::to_string(100000 + i), "echo",
                                                 "fp-" + std::to_string(i) + "-0", QevSeatVerdictKind::refuted, {}));
    in.verdicts = verdicts;
    return in;
}

// Baseline: touch every finding's severity once, as any pass over the
// records must.
void BM_PlainWalkOverFindings(benchmark::State& state) {
    // The inputs are built before the timed loop, so only the walk is measured.
    const auto in = inputsFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t sum = 0;
        for (const auto& review : *in.reviews)
            for (const auto& member : review.members)
                for (const auto& item : member.findings) sum += item.severity.size();
        benchmark::DoNotOptimize(sum);
    }
    // Items count reviews (range(0)), not findings, in this benchmark and the others that set
    // them.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainWalkOverFindings)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_SeatBoardColdBuild(benchmark::State& state) {
    const auto in = inputsFor(static_cast<int>(state.range(0)));
    // The same root cache serves projectEntries and every build below.
    QevService::CanonicalRootCache roots("/nonexistent/home");
    // Project entries are computed once, outside the loop, so this case times build alone; the
    // WithProjectRows case includes them.
    const auto projects = SeatBoard::projectEntries(*in.reviews, in.watchRoots, roots);
    for (auto _ : state) {
        auto board = SeatBoard::build(in, projects, roots);
        benchmark::DoNotOptimize(board);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SeatBoardColdBuild)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_SeatBoardColdBuildWithProjectRows(benchmark::State& state) {
    const auto in = inputsFor(static_cast<int>(state.range(0)));
    QevService::CanonicalRootCache roots("/nonexistent/home");
    for (auto _ : state) {
        // A fresh cache on every iteration makes each board call a cold build, project rows
        // included.
        SeatBoardCache cache(roots);
        benchmark::DoNotOptimize(cache.board(in));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SeatBoardColdBuildWithProjectRows)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_SeatBoardColdBuildFilteredByProject(benchmark::State& state) {
    auto in = inputsFor(static_cast<int>(state.range(0)));
    // The filter names one of the 20 roots (500 of 10,000 reviews), and the search word occurs in
    // every review's headline.
    in.projectKey = rootOf(3);
    in.search = "findings";
    QevService::CanonicalRootCache roots("/nonexistent/home");
    const auto projects = SeatBoard::projectEntries(*in.reviews, in.watchRoots, roots);
    for (auto _ : state) {
        auto board = SeatBoard::build(in, projects, roots);
        benchmark::DoNotOptimize(board);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SeatBoardColdBuildFilteredByProject)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The same shared list on every redraw: no look at the records at all.
void BM_SeatBoardCachedSameList(benchmark::State& state) {
    const auto in = inputsFor(static_cast<int>(state.range(0)));
    QevService::CanonicalRootCache roots("/nonexistent/home");
    SeatBoardCache cache(roots);
    // This call builds once before timing, so later calls with the same shared list meet a filled
    // cache.
    cache.board(in);
    for (auto _ : state) benchmark::DoNotOptimize(cache.board(in));
    // The builds counter covers the whole run, this first build included.
    state.counters["builds"] = static_cast<double>(cache.builds());
}
BENCHMARK(BM_SeatBoardCachedSameList)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kNanosecond);

// An equal list under another pointer: one deep comparison, no build.
void BM_SeatBoardCachedEqualCopy(benchmark::State& state) {
    const auto in = inputsFor(static_cast<int>(state.range(0)));
    QevService::CanonicalRootCache roots("/nonexistent/home");
    SeatBoardCache cache(roots);
    cache.board(in);
    // first shares the reviews pointer with in, while second holds a deep copy that is equal in
    // content but sits at another address.
    SeatBoardInputs first = in;
    SeatBoardInputs second = in;
    second.reviews = std::make_shared<const std::vector<QevReview>>(*in.reviews);
    bool flip = false;
    for (auto _ : state) {
        // Alternating makes each call see a different reviews pointer from the call before it, and
        // the builds counter shows how many builds that caused.
        flip = !flip;
        benchmark::DoNotOptimize(cache.board(flip ? second : first));
    }
    state.counters["builds"] = static_cast<double>(cache.builds());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SeatBoardCachedEqualCopy)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
