#pragma once
#include <cstdint>
#include <mutex>
#include <optional>

namespace qevkit::ProcessTelemetry {

// User plus system CPU time of this process, from getrusage(RUSAGE_SELF).
std::optional<double> cpuSeconds();
// Resident memory of this process: /proc/self/statm's resident pages times
// the page size.
std::optional<std::int64_t> residentMemoryBytes();
// CLOCK_MONOTONIC in nanoseconds.
std::uint64_t monotonicNanoseconds();

// This process's CPU use between two samples, in percent of one core. The
// first reading is taken when the meter is made, so its first sample already
// has a span to measure; safe to sample from any thread.
class CpuMeter {
public:
    CpuMeter();
    std::optional<double> sample();

private:
    std::mutex lock_;
    std::optional<double> cpuSeconds_;
    std::uint64_t at_ = 0;
};

}  // namespace qevkit::ProcessTelemetry
