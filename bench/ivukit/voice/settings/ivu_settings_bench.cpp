// The assistant settings file: load, range-check and save of the record,
// beside reading and writing the same bytes; and a burst of 100 writes
// through the watcher (callbacks, and the time from the last write to the
// callback), beside a bare inotify read of the same burst.
#include <benchmark/benchmark.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ivukit/voice/settings/ivu_directory_watcher.h"
#include "ivukit/voice/settings/ivu_settings_store.h"

namespace {

// Each run gets its own tree under the temp folder, keyed by the process id, with one subfolder
// per benchmark name so the benchmarks never share files. create_directories leaves an existing
// folder as it is, so calling this twice with the same name is harmless.
std::string settingsBenchFolder(const char* name) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("ivu-settings-bench-" + std::to_string(::getpid())) / name;
    std::filesystem::create_directories(folder);
    return folder.string();
}

// The stream is a temporary, so it is closed at the end of the statement. Each call is therefore
// one full open, truncate, write and close, and in the burst benchmarks each call gives the folder
// watch its own events.
void settingsBenchWrite(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The record is saved once before the loop so that the first load finds a file. Each iteration
// then saves back exactly what it loaded, so the file is the same at the start of every iteration.
void BM_LoadCheckAndSaveTheRecord(benchmark::State& state) {
    const ivukit::IvuSettingsStore store(settingsBenchFolder("record"));
    ivukit::IvuSettings settings;
    // A non-empty consent list and a persona give the range checks real fields to walk, rather
    // than only defaults.
    settings.outboundConsent = {"oxtrel", "payments", "web"};
    settings.personaId = "sage";
    store.save(settings);
    for (auto _ : state) {
        auto [loaded, outcome] = store.load();
        benchmark::DoNotOptimize(outcome);
        store.save(loaded);
    }
}
BENCHMARK(BM_LoadCheckAndSaveTheRecord);

void BM_ReadAndWriteTheSameBytes(benchmark::State& state) {
    const std::string folder = settingsBenchFolder("bytes");
    const ivukit::IvuSettingsStore store(folder);
    store.save(ivukit::IvuSettings{});
    // The loop reads folder/settings.json, the file the save above is expected to leave. If that
    // file is absent, the ifstream reads nothing and the loop writes and renames an empty file.
    const std::string path = folder + "/settings.json";
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Writing to a .tmp file and renaming it over the target puts the same replace-by-rename
        // step into the floor.
        settingsBenchWrite(path + ".tmp", bytes);
        std::filesystem::rename(path + ".tmp", path);
    }
}
BENCHMARK(BM_ReadAndWriteTheSameBytes);

// The callback stores the time before it counts the call. So once the loop sees the count change,
// calledAt already holds that call's time or a later one. Both are atomics because the watcher may
// call back from another thread.
void BM_ABurstOfWritesThroughTheWatcher(benchmark::State& state) {
    const std::string folder = settingsBenchFolder("burst");
    std::atomic<int> calls{0};
    std::atomic<std::int64_t> calledAt{0};
    ivukit::IvuDirectoryWatcher watcher(folder, "settings.json", [&] {
        calledAt = std::chrono::steady_clock::now().time_since_epoch().count();
        ++calls;
    });
    watcher.start();
    for (auto _ : state) {
        // Only the calls made after this snapshot belong to this iteration's burst.
        const int before = calls.load();
        for (int i = 0; i < 100; ++i) settingsBenchWrite(folder + "/settings.json", std::to_string(i));
        // Latency is measured from the end of the burst, not from its start.
        const auto lastWrite = std::chrono::steady_clock::now();
        while (calls.load() == before) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // anything late would show as a second call
        // If the watcher folds the burst into one callback, this counter is 1; if it fired once
        // per write, it would be 100.
        state.counters["callbacks"] = calls.load() - before;
        // Both times come from steady_clock, so their epochs match. If a second callback lands
        // during the 200 ms wait, calledAt holds that later call.
        const auto latency = std::chrono::steady_clock::duration(calledAt.load()) - lastWrite.time_since_epoch();
        // With UseManualTime, the reported time is this latency alone, not the polling and the 200
        // ms sleep.
        state.SetIterationTime(std::chrono::duration<double>(latency).count());
    }
}
// The count is fixed at five because every iteration sleeps for at least 200 ms.
BENCHMARK(BM_ABurstOfWritesThroughTheWatcher)->UseManualTime()->Iterations(5);

// The descriptor is opened without IN_NONBLOCK, so each read blocks until at least one event is
// queued. It then returns whatever events fit in 64 KiB, without parsing them. The floor is
// therefore the cost of the writes plus one read of the raw events.
void BM_ABurstReadByBareInotify(benchmark::State& state) {
    const std::string folder = settingsBenchFolder("bare");
    const int events = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(events, folder.c_str(), IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE);
    alignas(inotify_event) char buffer[65536];
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) settingsBenchWrite(folder + "/settings.json", std::to_string(i));
        benchmark::DoNotOptimize(::read(events, buffer, sizeof buffer));
    }
    ::close(events);
}
// Five iterations, matching the watcher benchmark above.
BENCHMARK(BM_ABurstReadByBareInotify)->Iterations(5);

}  // namespace
