#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/lanes/bus/lane_message.h"
#include "qevkit/review/alerts/alert_item.h"
#include "qevkit/review/seats/review_seat.h"
#include "qevkit/review/status/qev_status_snapshot.h"

namespace qevkit {

// One-line summaries of the "Go deeper" rows, worded afresh at each read.
std::string alertsSummary(const std::vector<AlertItem>& alerts);
// `available` false: no lane bus is part of the application.
std::string laneBusSummary(const std::vector<LaneMessage>& messages, bool available);

// How many agent harnesses were looked for and found; none before the
// first check.
struct HarnessCounts {
    std::int64_t present = 0;
    std::int64_t total = 0;
};
std::string thisMacSummary(const std::optional<HarnessCounts>& harnesses, std::int64_t watchedRepos);

struct SeatTally;
// "Zizev · 1 finding · ran 3 · failed 0": one seat's counts in the seats row,
// the findings worded by the language's plural rules.
std::string seatTallyLine(ReviewSeat seat, const SeatTally& tally);

// Show-all button texts: the count in plain digits.
std::string showAllAlertsText(std::size_t count, bool expanded);
std::string showAllMessagesText(std::size_t count, bool expanded);
// The first rows a collapsed strip lists.
inline constexpr std::size_t kCollapsedRows = 3;

// The status chip of the console's toolbar: the pipeline's posture, or a
// run in progress.
struct StatusChip {
    bool signalDot = false;  // else beacon
    bool running = false;    // a run is in flight
    std::string badge;       // the posture's badge, or "RUN"
    std::optional<std::string> runStatus;
    std::string help;
    bool operator==(const StatusChip&) const = default;
};
StatusChip statusChip(const QevStatusSnapshot& status, bool runInFlight, const std::optional<std::string>& runStatus);

// Why no review can run from the console: the last scan found no review
// worker in the tool root. None before the first scan or with the worker
// there; a run pressed then says its own reason.
std::optional<std::string> runBlockedReason(const QevStatusSnapshot& status, const std::string& toolRoot);

// Whether a review run can start now, and why not: the one rule behind every
// run button (the Overview's, a project's page, the Findings ledger and the
// console's tools menu), so none of them is on while pressing it would do
// nothing. Off while a run is in flight, saying what it is doing; off when
// the worker is missing, saying where it was looked for.
struct ReviewRunGate {
    std::optional<std::string> reason;  // none: a run can start
    bool enabled() const { return !reason; }
    bool operator==(const ReviewRunGate&) const = default;
};
ReviewRunGate reviewRunGate(const QevStatusSnapshot& status, const std::string& toolRoot, bool runInFlight,
                            const std::optional<std::string>& runStatus);

}  // namespace qevkit
