// Publishing 100,000 events through the bus's de-duplication and batching,
// against a plain baseline in the same run: the same events fingerprinted
// into a hash set and handed to the same subscriber in one pass. Also the
// heap each holds once every event is in (held_MiB; the bus's own after
// its batches are drained): what 100,000 remembered fingerprints cost.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/review/eventbus/qev_event_bus.h"

namespace {

using namespace std::chrono_literals;
using qevkit::QevEventType;

constexpr int kEvents = 100'000;

// A realistic mix: most findings are batched, one in five is urgent, one
// in ten repeats an earlier event (dropped), and some record scans.
const std::vector<QevEventType>& events() {
    static const std::vector<QevEventType> all = [] {
        std::vector<QevEventType> out;
        out.reserve(kEvents);
        const char* severities[] = {"MED", "LOW", "INFO", "MEDIUM", "HIGH"};
        for (int i = 0; i < kEvents; ++i) {
            const std::string id = "finding-" + std::to_string(i);
            const std::string project = "project-" + std::to_string(i % 20);
            if (i % 10 == 9)
                out.push_back(QevEventType::findingCreated("finding-" + std::to_string(i - 9), severities[(i - 9) % 5],
                                                           "project-" + std::to_string((i - 9) % 20)));
            else if (i % 10 == 7)
                out.push_back(QevEventType::scanCompleted("fs:qev_" + std::to_string(i) + ".json", 1));
            else
                out.push_back(QevEventType::findingCreated(id, severities[i % 5], project));
        }
        return out;
    }();
    return all;
}

class Counting final : public qevkit::QevEventSubscriber {
public:
    std::string subscriberId() const override { return "bench"; }
    void handleQevEvent(const QevEventType& event, qevkit::QevEventLane) override {
        benchmark::DoNotOptimize(&event);
        ++count;
    }
    std::int64_t count = 0;
};

std::optional<double> baselineSecondsPerPass;
std::optional<double> baselineHeldBytes;

double heapInUse() { return static_cast<double>(::mallinfo2().uordblks); }

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainDedupeAndHandOver(benchmark::State& state) {
    const auto& all = events();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double heapBefore = heapInUse();
        Counting subscriber;
        std::unordered_set<std::string> seen;
        for (const auto& event : all)
            if (seen.insert(event.dedupeFingerprint()).second)
                subscriber.handleQevEvent(event, qevkit::QevEventLane::batched);
        benchmark::DoNotOptimize(subscriber.count);
        total += secondsSince(start);
        baselineHeldBytes = heapInUse() - heapBefore;
    }
    state.counters["held_MiB"] = *baselineHeldBytes / (1 << 20);
    baselineSecondsPerPass = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_PlainDedupeAndHandOver)->Unit(benchmark::kMillisecond);

// `spacing` is the time between two publishes: 1 ms keeps every event in
// the window; 3 s makes the oldest fingerprints expire all along the run
// (100,000 events span more than 72 hours), so pruning is measured too.
void publishThroughBus(benchmark::State& state, std::chrono::milliseconds spacing) {
    const auto& all = events();
    double total = 0;
    std::int64_t delivered = 0;
    double held = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double heapBefore = heapInUse();
        auto clock = std::make_shared<qevkit::ManualClock>();
        qevkit::ManualScheduler scheduler(clock);
        qevkit::QevEventBus bus(scheduler, *clock, nullptr);
        auto subscriber = std::make_shared<Counting>();
        bus.subscribe(subscriber);
        for (const auto& event : all) {
            bus.publish(event);
            clock->advance(spacing);
            scheduler.runDue();  // drains fall due as time passes
        }
        scheduler.advance(30s);
        delivered = subscriber->count;
        total += secondsSince(start);
        held = heapInUse() - heapBefore;
    }
    state.counters["held_MiB"] = held / (1 << 20);
    if (baselineHeldBytes) state.counters["x_plain_held"] = held / *baselineHeldBytes;
    state.SetItemsProcessed(state.iterations() * kEvents);
    state.counters["delivered"] = static_cast<double>(delivered);
    if (baselineSecondsPerPass)
        state.counters["x_plain"] = total / static_cast<double>(state.iterations()) / *baselineSecondsPerPass;
}

void BM_BusPublishWithinWindow(benchmark::State& state) { publishThroughBus(state, 1ms); }
BENCHMARK(BM_BusPublishWithinWindow)->Unit(benchmark::kMillisecond);

void BM_BusPublishAcrossExpiry(benchmark::State& state) { publishThroughBus(state, 3s); }
BENCHMARK(BM_BusPublishAcrossExpiry)->Unit(benchmark::kMillisecond);

}  // namespace
