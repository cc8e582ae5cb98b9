/*
 * Writes log lines to standard error, filtered by one process-wide minimum level that every Log
 * shares.
 */
#include "qevkit/foundation/core/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace qevkit {

namespace {
std::atomic<int>& minimumLevel() {
    // Read from the environment once, on first use. Debug (0) passes only when VANTOREL_LOG_DEBUG
    // is set; otherwise the floor is info (1).
    static std::atomic<int> level{std::getenv("VANTOREL_LOG_DEBUG") ? 0 : 1};
    return level;
}
}  // namespace

void Log::setMinimumLevel(LogLevel level) { minimumLevel() = static_cast<int>(level); }

void Log::write(LogLevel level, std::string_view message) const {
    if (static_cast<int>(level) < minimumLevel()) return;
    const std::string_view name = rawValue(level);
    // Lines read "[subsystem:category] level: message". The views are printed with explicit
    // lengths because they need not end in NUL.
    std::fprintf(stderr, "[%s:%s] %.*s: %.*s\n", subsystem_.c_str(), category_.c_str(), static_cast<int>(name.size()),
                 name.data(), static_cast<int>(message.size()), message.data());
}

}  // namespace qevkit
