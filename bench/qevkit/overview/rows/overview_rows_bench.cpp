// The overview's rows over 500 projects and 20,000 review records (40 a
// project, every fifth with a finding) and 1,000 decisions, against copying
// the same inputs in the same run: the rows are recomputed on every change,
// so they should cost a small multiple of touching their inputs once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "qevkit/overview/rows/project_overview.h"

namespace {

using Steady = std::chrono::steady_clock;

// Fixed inputs for the rows: 500 projects, each with 40 reviews and 2 decisions, which gives
// 20,000 reviews and 1,000 decisions in all; `waiting` is never filled, so it stays empty.
struct OverviewRowsCorpus {
    std::vector<qevkit::DiscoveredProject> discovered;
    std::vector<qevkit::QevReview> reviews;
    std::vector<qevkit::DriftRow> decisions;
    std::set<std::string> waiting;

    OverviewRowsCorpus() {
        for (int p = 0; p < 500; ++p) {
            const std::string root = "/home/dev/src/project-" + std::to_string(p);
            // Every tenth project (p = 0, 10, 20, ...) gets false in the third field, so 50 of the
            // 500 differ from the rest there; the fourth field is true for all.
            discovered.push_back({root, "project-" + std::to_string(p), p % 10 != 0, true});
            for (int r = 0; r < 40; ++r) {
                qevkit::QevReview review;
                review.id = "r" + std::to_string(p) + "-" + std::to_string(r);
                review.path = root + "/.qev/findings/qev_" + review.id + ".json";
                review.repoRoot = root;
                review.scope = "last-work";
                // Each record of a project gets its own creation hour, later for larger r, so
                // within a project the records are ordered by r.
                review.createdAt = qevkit::TimePoint{std::chrono::hours(490'000 + r)};
                review.panelComplete = true;
                // Four members per review, all marked as ran; findings are added only to the first
                // member, below.
                for (const char* seat : {"echo", "obsidian", "zen", "zizev"}) {
                    qevkit::QevMemberResult member;
                    member.name = seat;
                    member.ran = true;
                    review.members.push_back(member);
                }
                // r = 0, 5, ..., 35 gives 8 of each project's 40 records a single HIGH finding;
                // the other 32 have none.
                if (r % 5 == 0) review.members[0].findings.push_back({.severity = "HIGH", .title = "Unchecked"});
                reviews.push_back(std::move(review));
            }
            for (int d = 0; d < 2; ++d) {
                qevkit::DriftRow row;
                row.decision.id = "d" + std::to_string(p) + "-" + std::to_string(d);
                row.decision.repoRoot = root;
                // Of each project's two decisions, d = 0 is holding and d = 1 has drifted.
                row.evaluation.verdict = d == 0 ? qevkit::DriftVerdict::holding : qevkit::DriftVerdict::drifted;
                decisions.push_back(std::move(row));
            }
        }
    }
};

void BM_OverviewRows(benchmark::State& state) {
    // Static, so the corpus is built once on the first call and never inside the timed region.
    static const OverviewRowsCorpus c;
    double rowsMs = 0, copyMs = 0;
    for (auto _ : state) {
        auto t0 = Steady::now();
        // Only t0 to t1 becomes the iteration time under manual timing; the copy that follows is
        // timed apart as the baseline.
        auto rows = qevkit::ProjectOverview::rows(
            {c.discovered, c.reviews, c.decisions, "/home/dev", "UTC", {}, true, true, c.waiting});
        benchmark::DoNotOptimize(rows);
        auto t1 = Steady::now();
        // The baseline copies each input vector once, so rows_over_copy shows how many times a
        // single touch of the inputs the rows cost.
        auto discovered = c.discovered;
        auto reviews = c.reviews;
        auto decisions = c.decisions;
        benchmark::DoNotOptimize(discovered);
        benchmark::DoNotOptimize(reviews);
        benchmark::DoNotOptimize(decisions);
        auto t2 = Steady::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        rowsMs += ms;
        copyMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.SetIterationTime(ms / 1000);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rows_ms"] = rowsMs / n;
    state.counters["copy_inputs_ms"] = copyMs / n;
    // Both totals cover the same iterations, so this ratio equals the ratio of the two means
    // above.
    state.counters["rows_over_copy"] = rowsMs / copyMs;
}
BENCHMARK(BM_OverviewRows)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
