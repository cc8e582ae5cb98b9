#pragma once
#include <cstdint>
#include <optional>

namespace qevkit::ProcessTelemetry {

// User plus system CPU time of this process, from getrusage(RUSAGE_SELF).
std::optional<double> cpuSeconds();
// Resident memory of this process: /proc/self/statm's resident pages times
// the page size.
std::optional<std::int64_t> residentMemoryBytes();
// CLOCK_MONOTONIC in nanoseconds.
std::uint64_t monotonicNanoseconds();

}  // namespace qevkit::ProcessTelemetry
