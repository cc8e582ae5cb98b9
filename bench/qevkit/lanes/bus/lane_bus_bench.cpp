// The lane-bus pass the hub runs every 5 seconds, over a mailbox of 5,000
// unread messages in 10 lanes (half of the names in one lane's seen marks
// besides), against listing the same tree in the same run:
// - BM_ListLaneTree: opening each lane folder and reading its names;
// - BM_UnchangedPass: the reader's unread messages with its parse cache warm,
//   applied to the hub's feed as an unchanged list (x_listing: its time over
//   the listing's).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "qevkit/lanes/bus/lane_bus.h"
#include "qevkit/lanes/bus/lane_bus_reader.h"
#include "qevkit/lanes/feed/lane_bus_feed.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLanes = 10;
constexpr int kMessages = 5'000;

// The mailbox under measure, in a temporary home removed at exit.
struct Mailbox {
    std::string home;
    std::vector<std::string> laneFolders;

    Mailbox() {
        char pattern[] = "/tmp/lanebus-bench-XXXXXX";
        home = ::mkdtemp(pattern);
        const std::string root = qevkit::laneBusRoot(home);
        for (int lane = 0; lane < kLanes; ++lane) {
            const std::string folder = root + "/repo-project" + std::to_string(lane);
            fs::create_directories(folder);
            laneFolders.push_back(folder);
        }
        std::ofstream seen(laneFolders[0] + "/.seen");
        for (int n = 0; n < kMessages; ++n) {
            char name[96];
            std::snprintf(name, sizeof name, "2026%02d%02d-%02d%02d-agent%d-status-report-%d.md", 1 + n % 12,
                          1 + n % 28, n % 24, n % 60, n % 7, n);
            std::ofstream(laneFolders[static_cast<std::size_t>(n % kLanes)] + "/" + name) << "body";
            // Seen names of another lane: read, but never in this lane.
            if (n % 2 == 1) seen << "seen-elsewhere-" << name << "\n";
        }
    }
    ~Mailbox() {
        std::error_code error;
        fs::remove_all(home, error);
    }
};

const Mailbox& mailbox() {
    static const Mailbox made;
    return made;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::optional<double> listingSeconds;

void BM_ListLaneTree(benchmark::State& state) {
    const auto& m = mailbox();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t names = 0;
        for (const auto& folder : m.laneFolders) {
            DIR* dir = ::opendir(folder.c_str());
            if (!dir) continue;
            while (const dirent* entry = ::readdir(dir)) {
                benchmark::DoNotOptimize(entry->d_name);
                ++names;
            }
            ::closedir(dir);
        }
        benchmark::DoNotOptimize(names);
        total += secondsSince(start);
    }
    listingSeconds = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ListLaneTree)->Unit(benchmark::kMillisecond);

void BM_UnchangedPass(benchmark::State& state) {
    const auto& m = mailbox();
    ::setenv("TZ", "UTC", 1);
    auto clock = std::make_shared<qevkit::SystemClock>();
    qevkit::LaneBusReader reader({m.home, m.home}, clock);
    qevkit::LaneBusFeed feed;
    feed.finishRead(feed.startRead(), reader.unreadMessages());
    double total = 0;
    std::size_t unread = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto applied = feed.finishRead(feed.startRead(), reader.unreadMessages());
        total += secondsSince(start);
        if (!applied || applied->messagesChanged) state.SkipWithError("the unchanged pass changed the list");
        unread = feed.unreadCount();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.counters["unread"] = static_cast<double>(unread);
    if (listingSeconds) state.counters["x_listing"] = total / static_cast<double>(state.iterations()) / *listingSeconds;
}
BENCHMARK(BM_UnchangedPass)->Unit(benchmark::kMillisecond);

}  // namespace
