#pragma once
#include <string>
#include <vector>

#include "qevkit/decisions/board/drift_board.h"
#include "qevkit/overview/rows/overview_row.h"

namespace qevkit {

// One of the four fleet tiles. A figure that was not read or not measured
// says so in words and is drawn muted; it is never a guessed or zero figure.
struct OverviewHealth {
    std::string id;  // "review", "decisions", "bylaw", "live"
    std::string label;
    OverviewTone tone = OverviewTone::unverified;
    std::string headline;
    std::string line;
    bool measured = false;
    bool operator==(const OverviewHealth&) const = default;
};

// The live figures the page hands in.
struct OverviewLiveFigures {
    int active = 0;     // live sessions active now
    int projects = 0;   // distinct git roots they run in
    bool read = false;  // the live watch has read the sessions
};

namespace OverviewFleet {

// Always four, in the order review, decisions, bylaw, live.
std::vector<OverviewHealth> tiles(const std::vector<OverviewRow>& rows, const std::vector<DriftRow>& decisions,
                                  bool decisionsRead, const OverviewLiveFigures& live);

}  // namespace OverviewFleet

}  // namespace qevkit
