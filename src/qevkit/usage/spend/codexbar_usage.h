#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// One usage window of one account as the usage tool reports it.
struct CodexBarWindow {
    std::optional<std::int64_t> windowMinutes;  // absent when not given or implausible
    double usedPercent = 0;                     // 100 = the limit; never clamped
    std::optional<TimePoint> resetsAt;
    bool operator==(const CodexBarWindow&) const = default;

    // "Current window", "Daily", "Weekly", "5-hour", "90-minute", "Monthly".
    std::string label() const;
};

// An additional named rate window; `title` is already the label to show.
struct CodexBarExtraWindow {
    std::string title;
    CodexBarWindow window;
    bool operator==(const CodexBarExtraWindow&) const = default;
};

// A window with the label the screens list it under.
struct CodexBarLabeledWindow {
    std::string label;
    CodexBarWindow window;
    bool operator==(const CodexBarLabeledWindow&) const = default;
};

// One provider entry of the report; `provider` is its identity.
struct CodexBarProvider {
    std::string provider;
    std::optional<CodexBarWindow> primary;
    std::optional<CodexBarWindow> secondary;
    std::optional<CodexBarWindow> tertiary;
    std::vector<CodexBarExtraWindow> extraWindows;
    std::optional<std::string> loginMethod;
    std::optional<std::string> accountLabel;
    std::vector<std::string> paceSummaries;
    // Set when this provider's limits cannot be shown: unreadable everywhere.
    std::optional<std::string> errorMessage;
    std::optional<double> creditsRemaining;
    bool operator==(const CodexBarProvider&) const = default;

    bool readable() const { return !errorMessage.has_value(); }
    // The main windows present, each under its label, then the extra
    // windows under their titles.
    std::vector<CodexBarLabeledWindow> allWindows() const;
};

// The outcome of parsing one report: the providers in report order, or why
// nothing could be read.
struct CodexBarParseResult {
    std::optional<std::vector<CodexBarProvider>> providers;
    std::string failure;
    bool operator==(const CodexBarParseResult&) const = default;
};

namespace CodexBarUsage {

// The tool's JSON report (an array of provider entries). An entry that does
// not decode becomes an unreadable provider; only a missing report or one
// that is no array fails, worded with the exit code.
CodexBarParseResult parse(std::string_view stdoutText, int exitCode);

}  // namespace CodexBarUsage

}  // namespace qevkit
