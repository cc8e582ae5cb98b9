// The quit's handoff as the application ends: a hub whose live pass found
// active sessions in N projects, the quit's writer started and waited for
// (the room's brief and baton, then each project's baton, manifest, latest
// copy and record). Against, in the same run, alternated: the same files'
// bytes written bare (no sync), the same bytes written as one file synced
// once (the least a write that survives a crash waits for), and the same files
// each replaced atomically in turn. The second argument leaves that many
// MiB of another program's data unwritten on the same file system before
// each timing (a build or a download going on beside the quit): with one
// project every batch is a few files, each synced on its own. Counters
// in milliseconds per quit, and quit_over_bare, quit_over_synced_once.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "qevkit/continuity/autohandoff/auto_handoff_config.h"
#include "qevkit/continuity/handoff/auto_handoff_service.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "support/bench_hub_home.h"
#include "support/gui_stall.h"
#include "support/qt_bench_main.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/services/continuity/auto_handoff_driver.h"
#include "vantorel/services/scheduling/qt_scheduler.h"
#include "vantorel/state/continuity/handoff_state.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); }

qevkit::LiveSession activeSession(int p, const std::string& folder) {
    const std::string cwd = folder + "/w/app" + std::to_string(p);
    qevkit::LiveSession s;
    s.id = "s" + std::to_string(p);
    s.sessionShort = s.id;
    s.laneID = s.id;
    s.project = "app" + std::to_string(p);
    s.cwd = cwd;
    s.gitRoot = cwd;
    s.surface = "claude";
    s.branch = "main";
    s.isActive = true;
    s.lastActivity = std::chrono::system_clock::now();
    s.dirtyPaths = {"src/a.cpp", "src/b.cpp"};
    s.continuityProject = qevkit::ContinuityProject::make(cwd + "/.git", cwd);
    return s;
}

struct File {
    std::string name;
    std::string bytes;
};

// What one quit left: every file under the two folders, as bytes.
std::vector<File> filesUnder(const std::vector<std::string>& folders) {
    std::vector<File> out;
    for (const std::string& folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            out.push_back({std::to_string(out.size()) + ".md", std::string(std::istreambuf_iterator<char>(in), {})});
        }
    return out;
}

// The batons a quit appended, so the next quit appends its own again.
void removeBatons(const std::string& continuity) {
    for (const auto& entry : fs::recursive_directory_iterator(continuity))
        if (entry.is_regular_file() && entry.path().parent_path().filename() == "batons") fs::remove(entry.path());
}

// Another program's writes, left for the kernel to write out later.
void leaveOthersUnwritten(const std::string& folder, std::size_t mib) {
    if (mib == 0) return;
    const std::string block(1 << 20, 'o');
    std::ofstream out(folder + "/other-program.bin", std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < mib; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

void BM_QuitHandoff(benchmark::State& state) {
    const int projects = static_cast<int>(state.range(0));
    const auto othersMiB = static_cast<std::size_t>(state.range(1));
    const std::string folder = fs::temp_directory_path() / ("vantorel-quit-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<qevkit::LiveSession> sessions;
    for (int p = 0; p < projects; ++p) sessions.push_back(activeSession(p, folder));
    {
        benchsupport::BenchHubHome home(folder, folder, {});
        qevkit::AutoHandoffConfig config;
        config.autoEnabled = false;  // only the quit writes
        config.writeOnQuit = true;
        config.writePerProject = true;
        config.save(home.defaults);
        vantorel::QtScheduler scheduler;
        vantorel::HubContext context{home.paths, home.defaults, home.configService, scheduler};
        context.liveScanner = [sessions] { return qevkit::LiveScanReport{sessions, {}}; };
        auto hub = std::make_unique<vantorel::AppState>(context);
        bool refreshed = false;
        hub->refreshLive(false, [&] { refreshed = true; });
        if (!benchsupport::spinUntil([&] { return refreshed; }, 60'000)) state.SkipWithError("no live pass");
        const std::string handoffs = qevkit::AutoHandoffService::handoffsDirectory(home.paths.supportFolder);
        const std::string continuity = qevkit::AutoHandoffService::continuityDirectory(home.paths.supportFolder);

        auto quit = [&] {
            hub->autoHandoff().startQuitHandoff();
            hub->autoHandoff().finishQuitHandoff(Clock::time_point::max());
        };
        quit();
        const std::vector<File> files = filesUnder({handoffs, continuity});
        std::size_t bytes = 0;
        for (const File& f : files) bytes += f.bytes.size();
        const std::string bare = folder + "/bare";
        fs::create_directories(bare);
        auto bareFolder = qevkit::OnboardingFileIO::openPrivateFolder(bare);
        if (!bareFolder) state.SkipWithError("no folder");

        double quitting = 0, plain = 0, syncedOnce = 0, eachInTurn = 0;
        for (auto _ : state) {
            removeBatons(continuity);
            leaveOthersUnwritten(folder, othersMiB);
            auto a = Clock::now();
            quit();
            quitting += msSince(a);
            if (hub->handoff().lastAutoHandoffError()) state.SkipWithError("the quit's write failed");

            for (const bool sync : {false, true}) {
                leaveOthersUnwritten(folder, othersMiB);
                a = Clock::now();
                if (sync) {
                    // All the bytes in one file, synced once: no other
                    // program's data is waited for.
                    const int fd =
                        ::openat(bareFolder->get(), "all.md", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                    for (const File& f : files)
                        if (fd < 0 || ::write(fd, f.bytes.data(), f.bytes.size()) < 0)
                            state.SkipWithError("bare write");
                    ::fsync(fd);
                    ::close(fd);
                } else {
                    for (const File& f : files) {
                        const int fd =
                            ::openat(bareFolder->get(), f.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                        if (fd < 0 || ::write(fd, f.bytes.data(), f.bytes.size()) < 0)
                            state.SkipWithError("bare write");
                        ::close(fd);
                    }
                }
                (sync ? syncedOnce : plain) += msSince(a);
            }
            leaveOthersUnwritten(folder, othersMiB);
            a = Clock::now();
            for (const File& f : files)
                if (!qevkit::OnboardingFileIO::replaceAtomically(f.bytes, f.name, bareFolder->get(),
                                                                 qevkit::OnboardingFileIO::kPrivateFileMode))
                    state.SkipWithError("replace failed");
            eachInTurn += msSince(a);
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["quit_ms"] = quitting / n;
        state.counters["bare_write_ms"] = plain / n;
        state.counters["synced_once_ms"] = syncedOnce / n;
        state.counters["each_replaced_in_turn_ms"] = eachInTurn / n;
        state.counters["quit_over_bare"] = quitting / plain;
        state.counters["quit_over_synced_once"] = quitting / syncedOnce;
        state.counters["files"] = static_cast<double>(files.size());
        state.counters["bytes"] = static_cast<double>(bytes);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_QuitHandoff)
    ->Args({5, 0})
    ->Args({20, 0})
    ->Args({40, 0})
    ->Args({1, 256})
    ->Args({40, 256})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return benchsupport::runQtBenchmarks(argc, argv); }
