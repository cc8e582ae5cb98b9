// The crew board's two repeated costs over 10,000 findings in 200 projects
// with a 50-seat crew: a whole board face (every desk, every project line
// worded) against asking the desk for the owners alone in the same run; and
// the owner lines of one screen of findings from the memo against wording
// them afresh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "ivukit/crewboard/faces/crew_board_face_maker.h"
#include "ivukit/crewboard/ownerlines/crew_owner_line.h"
#include "qevkit/crew/desk/crew_desk.h"
#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/findings/crewref/crew_finding_ref_of.h"

namespace {

using Steady = std::chrono::steady_clock;
using HK = qevkit::HonestState::Kind;

// A 50-seat crew drafted from the two names given, 200 projects of 50 findings each (10,000
// findings), and a copy of the first project's findings as the screen.
struct BoardBenchCorpus {
    ivukit::CrewBoardInput input;
    std::vector<qevkit::QevFindingItem> screen;  // one project's findings

    BoardBenchCorpus() {
        input.reading.kind = qevkit::crew::CrewStore::Reading::Kind::read;
        input.reading.crew = qevkit::crew::RivuveRizare::draft({"Acme", "tools"}, qevkit::crew::CrewSize::fifty, 0,
                                                               qevkit::crew::CrewNameBank::standard())
                                 .crew;
        static const char* const kFolders[] = {"src/auth", "web/ui",  "server/api", "db/migrations",  "docs",
                                               "scripts",  "ios/App", "lib/core",   "ops/monitoring", "src/billing"};
        static const char* const kDomains[] = {"security", "db", "api", "docs"};
        static const HK kStates[] = {HK::completeWithFindings, HK::partiallyReviewed, HK::neverOpened,
                                     HK::completeClean};
        for (int p = 0; p < 200; ++p) {
            // Project states cycle through the four kinds by p % 4, so project 5 is
            // partiallyReviewed.
            ivukit::CrewBoardProject project{"project-" + std::to_string(p), kStates[p % 4], {}};
            for (int f = 0; f < 50; ++f) {
                qevkit::QevFindingItem item;
                // Every third finding (f = 0, 3, 6, ...) is high and the rest are medium. Every
                // fifth finding gets a domain: p = 1, f = 5 gives folder index 6, "ios/App", and
                // domain index 2, "api".
                item.severity = f % 3 == 0 ? "high" : "medium";
                item.title = "Finding " + std::to_string(f);
                item.file = std::string(kFolders[(p + f) % 10]) + "/file" + std::to_string(f) + ".ts";
                if (f % 5 == 0) item.domain = kDomains[(p + f) % 4];
                // "fp-p-f" is unique for each finding across the corpus.
                item.fingerprint = "fp-" + std::to_string(p) + "-" + std::to_string(f);
                project.findings.push_back(std::move(item));
            }
            input.projects.push_back(std::move(project));
        }
        // Fixed path strings, so every run hands the face maker the same input.
        input.storePath = "/home/u/.local/share/Vantorel/crew/crew.json";
        input.home = "/home/u";
        // now is taken once at construction, so every call in both benchmarks uses the same
        // instant.
        input.now = std::chrono::system_clock::now();
        screen = input.projects.front().findings;
    }
};

void BM_CrewBoardFace(benchmark::State& state) {
    // A function-local static, built on this benchmark's first run and separate from the one in
    // BM_CrewOwnerLinesMemo.
    static const BoardBenchCorpus c;
    double faceMs = 0, ownersMs = 0;
    for (auto _ : state) {
        // Each iteration times two spans. From t0 to t1 is the whole face. From t1 to t2 is a desk
        // built from the same crew, asked once per project for the owners of all its findings.
        auto t0 = Steady::now();
        auto face = ivukit::CrewBoardFaceMaker::make(c.input);
        benchmark::DoNotOptimize(face);
        auto t1 = Steady::now();
        const qevkit::crew::CrewDesk desk(c.input.reading.crew);
        std::size_t owned = 0;
        for (const auto& project : c.input.projects) {
            std::vector<qevkit::crew::CrewFindingRef> refs;
            // Each project's findings become refs before the desk is asked. owned only sums the
            // result sizes, so the work cannot be optimised away.
            for (const auto& finding : project.findings) refs.push_back(qevkit::crewFindingRef(finding));
            owned += desk.owners(refs, c.input.now).size();
        }
        benchmark::DoNotOptimize(owned);
        auto t2 = Steady::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        faceMs += ms;
        ownersMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        // With manual time, only the face span becomes the iteration time; the owners span goes
        // only into counters.
        state.SetIterationTime(ms / 1000);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["face_ms"] = faceMs / n;
    state.counters["owners_only_ms"] = ownersMs / n;
    // A ratio of the totals: 120 ms of face over 40 ms of owners gives 3.
    state.counters["face_over_owners"] = faceMs / ownersMs;
}
// Five iterations. UseManualTime makes SetIterationTime the reported time.
BENCHMARK(BM_CrewBoardFace)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CrewOwnerLinesMemo(benchmark::State& state) {
    static const BoardBenchCorpus c;
    // The memo starts empty on each run of this benchmark.
    ivukit::CrewOwnerLineMemo memo;
    // Fill the memo with 64 other screens, then the one asked for again.
    for (int i = 0; i < 63; ++i)
        memo.faces(c.input.projects[static_cast<std::size_t>(i + 1)].findings, c.input.reading, c.input.now);
    // Projects 1 to 63 went in above, and project 0's screen goes in last, so 64 screens are held
    // when timing starts.
    memo.faces(c.screen, c.input.reading, c.input.now);
    double hitUs = 0, freshUs = 0;
    for (auto _ : state) {
        auto t0 = Steady::now();
        // The memo's answer for the screen is timed first. The same lines worded afresh by
        // CrewOwnerLine::faces are timed next but only kept as a counter.
        auto kept = memo.faces(c.screen, c.input.reading, c.input.now);
        benchmark::DoNotOptimize(kept);
        auto t1 = Steady::now();
        auto fresh = ivukit::CrewOwnerLine::faces(c.screen, c.input.reading, c.input.now);
        benchmark::DoNotOptimize(fresh);
        auto t2 = Steady::now();
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        hitUs += us;
        freshUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
        // The microseconds are converted to seconds for SetIterationTime.
        state.SetIterationTime(us / 1e6);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["memo_hit_us"] = hitUs / n;
    state.counters["worded_afresh_us"] = freshUs / n;
    // Below 1 means the memo's answer came back faster than wording the lines afresh.
    state.counters["hit_over_afresh"] = hitUs / freshUs;
}
BENCHMARK(BM_CrewOwnerLinesMemo)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
