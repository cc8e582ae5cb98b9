// The owners of 10,000 findings over 200 projects with a 50-seat crew, the
// way the board asks for them, against lower-casing the same paths and
// scanning each for every pattern's literal text in the same run: ownership
// is asked for every finding on every board refresh, so it should cost a
// small multiple of looking at each path once per pattern.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "qevkit/crew/desk/crew_desk.h"
#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace {

using Steady = std::chrono::steady_clock;

// The crew is drafted once, at size fifty. The findings number 200 projects × 50 = 10,000.
struct CrewDeskCorpus {
    qevkit::crew::Crew crew = qevkit::crew::RivuveRizare::draft({"Acme", "tools"}, qevkit::crew::CrewSize::fifty, 0,
                                                                qevkit::crew::CrewNameBank::standard())
                                  .crew;
    std::vector<qevkit::crew::CrewFindingRef> findings;
    std::vector<std::string> literals;  // the longest literal piece of each pattern

    CrewDeskCorpus() {
        // The path picks vary with p and f. For example, p = 0 and f = 1 give folder (0 + 1) % 10
        // = 1 and file (7 + 0) % 10 = 7, which is "projects/p0/web/ui/components/engine.cpp".
        static const char* const kFolders[] = {
            "src/auth", "web/ui/components", "server/api/routes", "db/migrations",         "docs/guides",
            "scripts",  "ios/App",           "lib/core/models",   "ops/monitoring/alerts", "src/billing/tax"};
        static const char* const kFiles[] = {"TokenStore.ts", "Button.tsx", "handler.go", "0007_users.sql",
                                             "README.md",     "deploy.sh",  "Info.plist", "engine.cpp",
                                             "health.yaml",   "invoice.rs"};
        static const char* const kDomains[] = {"security", " DB ", "api", "docs"};
        for (int p = 0; p < 200; ++p) {
            for (int f = 0; f < 50; ++f) {
                const std::string path =
                    "projects/p" + std::to_string(p) + "/" + kFolders[(p + f) % 10] + "/" + kFiles[(f * 7 + p) % 10];
                std::optional<std::string> domain;
                // Every fifth finding carries a domain, taken from the four entries exactly as
                // written.
                if (f % 5 == 0) domain = kDomains[(p + f) % 4];
                findings.push_back({"fp-" + std::to_string(p) + "-" + std::to_string(f), domain, path});
            }
        }
        // Each pattern keeps its longest literal piece; among equal lengths, the first one is
        // kept. A pattern with no pieces gives an empty literal, which find matches at position 0
        // in every path.
        const qevkit::crew::CrewRouter router(qevkit::crew::CrewRouting::table());
        for (const auto& pattern : router.patterns()) {
            std::string longest;
            for (const auto& part : pattern.parts)
                for (const std::string& piece : part.pieces)
                    if (piece.size() > longest.size()) longest = piece;
            literals.push_back(longest);
        }
    }
};

// The corpus is static, so it is built on the first call and not timed. Each iteration times the
// desk's construction plus owners apart from the path scan. Only the owners time is reported as
// the iteration time; the scan time goes into the counters.
void BM_CrewDeskOwners(benchmark::State& state) {
    static const CrewDeskCorpus c;
    const auto at = std::chrono::system_clock::now();
    double ownersMs = 0, scanMs = 0;
    for (auto _ : state) {
        auto t0 = Steady::now();
        const qevkit::crew::CrewDesk desk(c.crew);
        auto owners = desk.owners(c.findings, at);
        benchmark::DoNotOptimize(owners);
        auto t1 = Steady::now();
        std::size_t hits = 0;
        for (const auto& finding : c.findings) {
            // Every finding in the corpus has a file, so the dereference always has a value.
            const std::string lower = qevkit::UnicodeText::lowercased(*finding.file);
            for (const std::string& literal : c.literals) hits += lower.find(literal) != std::string::npos ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
        auto t2 = Steady::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        ownersMs += ms;
        scanMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.SetIterationTime(ms / 1000);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["owners_ms"] = ownersMs / n;
    state.counters["scan_paths_ms"] = scanMs / n;
    // This ratio is the figure to watch: owners time over the time of one scan per path and
    // pattern.
    state.counters["owners_over_scan"] = ownersMs / scanMs;
}
// The count is fixed at ten iterations, and the reported time comes from SetIterationTime.
BENCHMARK(BM_CrewDeskOwners)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
