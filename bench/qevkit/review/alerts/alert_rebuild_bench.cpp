// The alert rows over 5,000 unread reviews and 50 collisions: a rebuild
// that changes nothing, the review refresh's push of an unchanged list, and
// the first build, against copying the input (the reviews and collisions)
// in the same run. An unchanged pass should stay well under 1 ms.
#include <benchmark/benchmark.h>

#include "qevkit/review/alerts/alert_ledger.h"

namespace {

// Five thousand reviews spread over 40 projects (i % 40), so each project name and repo root is
// shared by 125 reviews.
constexpr int kReviews = 5000;
constexpr int kCollisions = 50;

// Every review is unread and has four seats that each ran with one finding. Of the 50 collisions,
// those on project0 to project39 share a repo root with reviews, while project40 to project49
// match none.
struct Input {
    qevkit::AlertLedger::Reviews reviews;
    qevkit::AlertLedger::StateSources sources;

    Input() {
        auto list = std::make_shared<std::vector<qevkit::QevReview>>();
        for (int i = 0; i < kReviews; ++i) {
            qevkit::QevReview r;
            r.id = "qev_bench_" + std::to_string(i);
            r.projectName = "Project " + std::to_string(i % 40);
            r.repoRoot = "/work/project" + std::to_string(i % 40);
            r.scope = "last-work";
            r.status = "unread";
            // The panel is incomplete when i is a multiple of 7 (0, 7, …, 4998), which is 715 of
            // the 5,000 reviews.
            r.panelComplete = i % 7 != 0;
            for (const char* seat : {"zizev", "echo", "zen", "obsidian"}) {
                qevkit::QevMemberResult m;
                m.name = seat;
                m.ran = true;
                qevkit::QevFindingItem f;
                // Only the zen seat gets a HIGH finding, and only on every third review (i = 0, 3,
                // …, 4998), so 1,667 reviews carry one HIGH finding and all other findings are
                // LOW.
                f.severity = (i % 3 == 0 && std::string(seat) == "zen") ? "HIGH" : "LOW";
                f.title = "finding " + std::to_string(i);
                m.findings.push_back(f);
                r.members.push_back(m);
            }
            list->push_back(std::move(r));
        }
        reviews = list;
        for (int i = 0; i < kCollisions; ++i) {
            qevkit::Collision c;
            c.gitRoot = "/work/project" + std::to_string(i);
            c.id = "collision.root." + c.gitRoot;
            c.projectLabel = "project" + std::to_string(i);
            // Odd indexes are hard and even ones soft, which gives 25 of each.
            c.severity = i % 2 ? qevkit::CollisionSeverity::hard : qevkit::CollisionSeverity::soft;
            c.sessionIds = {"a", "b"};
            c.sessionCount = 2;
            sources.collisions.push_back(c);
        }
        sources.envCheck = qevkit::EnvCheckState::problem("node not found");
    }
};

// This function-local static builds the input on the first call. Every benchmark then reads that
// one instance, so all of them see the same reviews pointer and the same sources.
const Input& input() {
    static Input in;
    return in;
}

// The time is fixed so that every rebuild and push gets the same moment, and time alone cannot
// make a pass differ from the previous one.
const qevkit::TimePoint now{std::chrono::seconds(1'800'000'000)};

// Each iteration makes a fresh alerted set and ledger, so nothing from an earlier iteration
// carries into the build.
void BM_AlertFirstBuild(benchmark::State& state) {
    for (auto _ : state) {
        std::set<std::string> alerted;
        qevkit::AlertLedger ledger(alerted);
        ledger.rebuild(input().sources, true, input().reviews, now);
        benchmark::DoNotOptimize(ledger.published().size());
    }
}
BENCHMARK(BM_AlertFirstBuild)->Unit(benchmark::kMillisecond);

void BM_AlertRebuildUnchanged(benchmark::State& state) {
    std::set<std::string> alerted;
    qevkit::AlertLedger ledger(alerted);
    // This untimed build fills the ledger, so every timed rebuild gets exactly the inputs of the
    // pass before it.
    ledger.rebuild(input().sources, true, input().reviews, now);
    for (auto _ : state) benchmark::DoNotOptimize(ledger.rebuild(input().sources, true, input().reviews, now));
    // The counter reports how many rows the ledger published after the last rebuild.
    state.counters["rows"] = static_cast<double>(ledger.published().size());
}
BENCHMARK(BM_AlertRebuildUnchanged)->Unit(benchmark::kMicrosecond);

void BM_AlertPushUnchanged(benchmark::State& state) {
    std::set<std::string> alerted;
    qevkit::AlertLedger ledger(alerted);
    ledger.rebuild(input().sources, true, input().reviews, now);
    // An equal list scanned afresh (another pointer) is compared once.
    auto rescanned = std::make_shared<const std::vector<qevkit::QevReview>>(*input().reviews);
    // This untimed push pays the one comparison of the equal list. The timed pushes then hand over
    // the same `rescanned` pointer again.
    ledger.pushReviewRows(rescanned, now);
    for (auto _ : state) benchmark::DoNotOptimize(ledger.pushReviewRows(rescanned, now));
}
BENCHMARK(BM_AlertPushUnchanged)->Unit(benchmark::kMicrosecond);

void BM_BaselineCopyInput(benchmark::State& state) {
    for (auto _ : state) {
        // This copies both inputs every iteration; DoNotOptimize on their data keeps the copies
        // from being removed.
        std::vector<qevkit::QevReview> reviews = *input().reviews;
        std::vector<qevkit::Collision> collisions = input().sources.collisions;
        benchmark::DoNotOptimize(reviews.data());
        benchmark::DoNotOptimize(collisions.data());
    }
}
BENCHMARK(BM_BaselineCopyInput)->Unit(benchmark::kMicrosecond);

}  // namespace
