/*
 * Times the projects list the consent card asks for: the fact sheet is built for 200 watched
 * roots, its state words are taken, and the list is made from them. The floor makes the same list
 * from the watch roots alone, with no state words.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ivukit/brain/context/ivu_qev_context.h"
#include "ivuoutbound/providers/formservices/zephra_ai_live_form_services.h"

namespace {

constexpr int kWatchRoots = 200;

// Each root is a distinct path ending in project-N, for N from 0 to 199.
qevkit::QevConfig watchedConfig() {
    qevkit::QevConfig config;
    for (int i = 0; i < kWatchRoots; ++i) config.watchRoots.push_back("/home/dev/work/project-" + std::to_string(i));
    return config;
}

// The name is the last path segment, so "/home/dev/work/project-7" becomes "project-7". Both flags
// are set for every root.
std::vector<qevkit::DiscoveredProject> discoveredProjects(const qevkit::QevConfig& config) {
    std::vector<qevkit::DiscoveredProject> projects;
    for (const std::string& root : config.watchRoots)
        projects.push_back({root, root.substr(root.rfind('/') + 1), true, true});
    return projects;
}

// The consent card's list as the form asks for it: the fact sheet built
// for the watched projects, then the list with each project's state word.
void BM_LiveProjectsWithFactSheet(benchmark::State& state) {
    const qevkit::QevConfig config = watchedConfig();
    const auto discovered = discoveredProjects(config);
    const auto now = std::chrono::system_clock::now();
    // Every review reads as an empty Loaded explanation, so no files are opened for it.
    const ivukit::IvuQevContext::PlainReader plain = [](const qevkit::QevReview&) {
        return qevkit::QevPlainExplanation::Loaded{};
    };
    for (auto _ : state) {
        // The sheet is built inside the loop, so its cost is part of each iteration.
        const auto sheet = ivukit::IvuQevContext::build(discovered, {}, "dev", "/home/dev", plain, std::nullopt, now);
        const auto list = ivuoutbound::ZephraAILiveFormServices::projects(
            config, ivuoutbound::ZephraAILiveFormServices::stateWords(sheet));
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_LiveProjectsWithFactSheet)->Unit(benchmark::kMicrosecond);

// The floor: the same list from the watch list alone.
void BM_LiveProjectsFromWatchListAlone(benchmark::State& state) {
    const qevkit::QevConfig config = watchedConfig();
    for (auto _ : state) {
        // An empty set of state words leaves the list to the watch roots alone.
        const auto list = ivuoutbound::ZephraAILiveFormServices::projects(config, {});
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_LiveProjectsFromWatchListAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
