#pragma once
#include <span>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The application's log: subsystem, category and level, to standard error.
enum class LogLevel { debug, info, error };

inline constexpr EnumName<LogLevel> kLogLevelNames[] = {
    {LogLevel::debug, "debug"},
    {LogLevel::info, "info"},
    {LogLevel::error, "error"},
};
constexpr std::span<const EnumName<LogLevel>> enumNames(LogLevel) { return kLogLevelNames; }
static_assert(isNameTable(kLogLevelNames));

class Log {
public:
    Log(std::string subsystem, std::string category)
        : subsystem_(std::move(subsystem)), category_(std::move(category)) {}
    // A channel of the application's own subsystem ("l10n", "eventbus"...).
    static Log application(std::string category) { return Log(kApplicationSubsystem, std::move(category)); }

    static constexpr const char* kApplicationSubsystem = "com.zephraai.vantorel";
    void debug(std::string_view message) const { write(LogLevel::debug, message); }
    void info(std::string_view message) const { write(LogLevel::info, message); }
    void error(std::string_view message) const { write(LogLevel::error, message); }
    void write(LogLevel level, std::string_view message) const;

    // Messages below this level are dropped (process-wide; debug is off
    // unless VANTOREL_LOG_DEBUG is set).
    static void setMinimumLevel(LogLevel level);

private:
    std::string subsystem_;
    std::string category_;
};

}  // namespace qevkit
