/*
 * Reads this process's CPU time, resident memory and a monotonic clock from the operating system,
 * and reports a missing reading as no value rather than as an error. CpuMeter keeps the previous
 * CPU total and clock reading under a mutex. Each sample therefore measures the span since the
 * sample before it, or since construction.
 */
#include "qevkit/workspace/index/process_telemetry.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "qevkit/foundation/files/unique_fd.h"

namespace qevkit::ProcessTelemetry {

std::optional<double> cpuSeconds() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return std::nullopt;
    // Microseconds become a fraction of a second: tv_sec 2 and tv_usec 500,000 give 2.5.
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1'000'000.0;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::optional<std::int64_t> residentMemoryBytes() {
    const UniqueFd fd(::open("/proc/self/statm", O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return std::nullopt;
    char buffer[256];
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    // "size resident shared ...": the second figure, in pages.
    const char* p = buffer;
    const char* end = buffer + got;
    while (p < end && *p != ' ') ++p;
    // A buffer with no space holds no second figure to read.
    if (p == end) return std::nullopt;
    ++p;
    std::int64_t pages = 0;
    // from_chars stops at the next space, so only the resident count is read. For example, "5000
    // 1200 300" gives 1200 pages, which with a 4096-byte page is 4,915,200 bytes.
    const auto parsed = std::from_chars(p, end, pages);
    if (parsed.ec != std::errc{} || pages < 0) return std::nullopt;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return std::nullopt;
    return pages * static_cast<std::int64_t>(pageSize);
}

std::uint64_t monotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ULL + static_cast<std::uint64_t>(now.tv_nsec);
}

CpuMeter::CpuMeter() : cpuSeconds_(cpuSeconds()), at_(monotonicNanoseconds()) {}

std::optional<double> CpuMeter::sample() {
    const auto cpu = cpuSeconds();
    const std::uint64_t now = monotonicNanoseconds();
    std::lock_guard guard(lock_);
    std::optional<double> percent;
    // A missing reading on either side, or no elapsed time, gives no percent. A negative CPU delta
    // is clamped to zero. For example, 0.5 s of CPU over 1 s of wall time gives 50 percent, and 3
    // s of CPU over 2 s gives 150.
    if (cpu && cpuSeconds_ && now > at_)
        percent = std::max(*cpu - *cpuSeconds_, 0.0) / (static_cast<double>(now - at_) / 1e9) * 100.0;
    // The stored reading is replaced even when no percent was produced, so the next sample
    // measures from this moment.
    cpuSeconds_ = cpu;
    at_ = now;
    return percent;
}

}  // namespace qevkit::ProcessTelemetry
