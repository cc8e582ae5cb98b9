/*
 * Checks reviewRunGate, which turns a status snapshot, the tool folder, an in-flight flag and the
 * last run status line into a reason the run button is off, or no reason when it is on.
 */
#include <gtest/gtest.h>

#include "qevkit/review/console/console_summaries.h"

using namespace qevkit;

namespace {

// A snapshot taken after a scan, with or without the worker present.
QevStatusSnapshot scanned(bool toolPresent) {
    QevStatusSnapshot status;
    status.lastScan = TimePoint{};
    status.toolPresent = toolPresent;
    return status;
}

}  // namespace

TEST(ReviewRunGate, OffOnlyWhenPressingWouldDoNothingAndSaysWhy) {
    struct Case {
        const char* what;
        QevStatusSnapshot status;
        bool inFlight;
        std::optional<std::string> runStatus;
        std::optional<std::string> reason;
    };
    // Before any scan nothing blocks a run; a missing worker names qev.mjs under the tool folder;
    // a run in flight repeats its status line, or a fixed wait message when that line is empty; a
    // finished run's line blocks nothing.
    const std::vector<Case> cases = {
        {"before the first scan nothing is known against a run", {}, false, std::nullopt, std::nullopt},
        {"the worker is there", scanned(true), false, std::nullopt, std::nullopt},
        {"the worker is missing", scanned(false), false, std::nullopt, "qev.mjs not found at /opt/qev/qev.mjs"},
        {"a run in flight says what it is doing", scanned(true), true, "QEV last-work · parser (1/2)…",
         "QEV last-work · parser (1/2)…"},
        {"a run in flight before its first line", scanned(false), true, "",
         "A review is running; another can start when it ends."},
        {"the last run's outcome does not hold the next one back", scanned(true), false,
         "QEV last-work done · ran 1 · failed 0 · timed out 0", std::nullopt},
    };
    for (const Case& c : cases) {
        const ReviewRunGate gate = reviewRunGate(c.status, "/opt/qev", c.inFlight, c.runStatus);
        EXPECT_EQ(gate.reason, c.reason) << c.what;
        // The gate is enabled exactly when it gives no reason.
        EXPECT_EQ(gate.enabled(), !c.reason.has_value()) << c.what;
    }
}
