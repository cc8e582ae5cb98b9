// Starting git through ProcessRunner against the bare system calls that any
// runner needs (spawn and wait), measured side by side in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <stdexcept>

#include "qevkit/foundation/process/process_runner.h"

namespace {

using Clock = std::chrono::steady_clock;

void bareGitVersion() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char arg0[] = "/usr/bin/git";
    char arg1[] = "--version";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/usr/bin/git", &actions, nullptr, argv, environ) != 0)
        throw std::runtime_error("spawn failed");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
}

const qevkit::ProcessRunner& runner() {
    static const qevkit::ProcessRunner r({getenv("HOME") ? getenv("HOME") : "/", {}, {}});
    return r;
}

void runnerGitVersion() {
    qevkit::ProcessRequest request;
    request.executable = "/usr/bin/git";
    request.arguments = {"--version"};
    qevkit::ProcessResult result = runner().run(request);
    if (result.exitCode != 0) throw std::runtime_error("git failed: " + result.stderrText);
    benchmark::DoNotOptimize(result);
}

void BM_BareSpawnGitVersion(benchmark::State& state) {
    for (auto _ : state) bareGitVersion();
}
BENCHMARK(BM_BareSpawnGitVersion)->Unit(benchmark::kMillisecond);

void BM_ProcessRunnerGitVersion(benchmark::State& state) {
    for (auto _ : state) runnerGitVersion();
}
BENCHMARK(BM_ProcessRunnerGitVersion)->Unit(benchmark::kMillisecond);

// Both in alternation, so that load on the machine falls on both alike.
void BM_RunnerOverBare(benchmark::State& state) {
    Clock::duration bare{};
    Clock::duration run{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        bareGitVersion();
        auto t1 = Clock::now();
        runnerGitVersion();
        auto t2 = Clock::now();
        bare += t1 - t0;
        run += t2 - t1;
    }
    const double bareMs = std::chrono::duration<double, std::milli>(bare).count() / state.iterations();
    const double runMs = std::chrono::duration<double, std::milli>(run).count() / state.iterations();
    state.counters["bare_ms"] = bareMs;
    state.counters["runner_ms"] = runMs;
    state.counters["ratio"] = runMs / bareMs;
    state.counters["extra_ms"] = runMs - bareMs;
}
BENCHMARK(BM_RunnerOverBare)->Unit(benchmark::kMillisecond);

}  // namespace
