// Writing a review tier into 200 repositories, each with a routing that
// names a tier, so every round rewrites every file (the tier alternates).
// Measured against reading the same files and writing the same bytes back
// the way the writer does (a temporary file, fsync, rename, fsync of the
// folder), in the same run.
//   VANTOREL_TIER_BENCH_REPOS  repositories (default 200)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/settings/review/settings_engine_tier_write.h"

namespace {

namespace fs = std::filesystem;

// The environment variable sets the repository count and falls back to 200 when unset; atoi turns
// text that is not a number into 0.
int tierBenchRepos() {
    const char* text = std::getenv("VANTOREL_TIER_BENCH_REPOS");
    return text ? std::atoi(text) : 200;
}

// Every repository gets this same configuration, with a default routing and one routing for each
// of the three scopes.
const char* const kTierBenchConfig = R"({
  "enabled": true,
  "notify": {"level": 2, "desktop": true},
  "providers": {"openrouter": {"base": "https://openrouter.ai/api/v1"}},
  "routing": {
    "default": {"provider": "openrouter", "model": "deepseek/deepseek-v4-flash", "effort": "medium"},
    "byScope": {
      "last-work": {"provider": "openrouter", "model": "deepseek/deepseek-v4-flash", "effort": "medium"},
      "last-commit": {"provider": "openrouter", "model": "deepseek/deepseek-v4-flash", "effort": "high"},
      "last-wave": {"provider": "openrouter", "model": "deepseek/deepseek-v4-flash", "effort": "high"}
    }
  },
  "scopes": ["last-work", "last-commit", "last-wave"]
}
)";

// A fresh folder of repositories, each with its review configuration.
std::vector<std::string> tierBenchRoots(std::string& parent) {
    // mkdtemp fills in the six X characters in place, and parent receives the folder it created.
    std::string pattern = "/tmp/vantorel-tier-bench-XXXXXX";
    parent = ::mkdtemp(pattern.data());
    std::vector<std::string> roots;
    for (int i = 0; i < tierBenchRepos(); ++i) {
        const std::string root = parent + "/repo" + std::to_string(i);
        fs::create_directories(root + "/.qev");
        // The temporary ofstream is flushed and closed at the end of this statement, before the
        // next repository is made.
        std::ofstream(root + "/.qev/config.json") << kTierBenchConfig;
        roots.push_back(root);
    }
    return roots;
}

// The files are created before the loop, so only the writes are timed; the tier flips each round
// so every file changes.
void BM_TierWriteOverRepositories(benchmark::State& state) {
    std::string parent;
    const auto roots = tierBenchRoots(parent);
    const qevkit::ManualClock clock;
    bool thoughtful = true;
    for (auto _ : state) {
        const auto tier = thoughtful ? qevkit::SettingsEngineTier::thoughtful : qevkit::SettingsEngineTier::fast;
        const auto result =
            qevkit::SettingsEngine::writeTier(tier, qevkit::SettingsEngineScope::lastWork, roots, clock);
        // A round counts as failed when fewer paths come back than repositories were given.
        if (result.written.size() != roots.size()) state.SkipWithError("not every repository was written");
        thoughtful = !thoughtful;
    }
    state.counters["repos"] = static_cast<double>(roots.size());
    // Everything under the temporary parent, all repositories included, is removed after timing.
    fs::remove_all(parent);
}
BENCHMARK(BM_TierWriteOverRepositories)->Unit(benchmark::kMillisecond);

void BM_TierSameFilesReadAndWritten(benchmark::State& state) {
    std::string parent;
    const auto roots = tierBenchRoots(parent);
    // A 64 KiB buffer takes each configuration in one read call.
    std::string buffer(1 << 16, '\0');
    for (auto _ : state) {
        for (const auto& root : roots) {
            const std::string folder = root + "/.qev";
            const std::string path = folder + "/config.json";
            // The temporary file sits in the same folder as the target, so the rename stays within
            // one directory.
            const std::string temporary = folder + "/.config.json.tmp";
            const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            // size is -1 when the open failed and 0 for an empty file, and both stop the round
            // below.
            const ssize_t size = in < 0 ? -1 : ::read(in, buffer.data(), buffer.size());
            if (in >= 0) ::close(in);
            if (size <= 0) {
                state.SkipWithError("a configuration could not be read");
                break;
            }
            // The steps follow the writer's order: write the temporary file, fsync it, close it,
            // rename it over the target, then fsync the folder.
            const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            benchmark::DoNotOptimize(::write(out, buffer.data(), static_cast<std::size_t>(size)));
            ::fsync(out);
            ::close(out);
            ::rename(temporary.c_str(), path.c_str());
            // Syncing the folder makes the rename itself durable, not only the file's bytes.
            const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::fsync(dir);
            ::close(dir);
        }
    }
    state.counters["repos"] = static_cast<double>(roots.size());
    fs::remove_all(parent);
}
BENCHMARK(BM_TierSameFilesReadAndWritten)->Unit(benchmark::kMillisecond);

}  // namespace
