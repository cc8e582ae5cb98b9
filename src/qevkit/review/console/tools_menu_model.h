#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/console/console_filters.h"
#include "qevkit/review/console/console_pane.h"
#include "qevkit/review/seatboard/seat_board.h"

namespace qevkit {

// The review tools menu as worked out from the console at one moment: which
// runs it offers, what acknowledge-all takes and how it reads, the panes it
// opens and the lanes it writes to.
struct ToolsMenuModel {
    static constexpr std::array<std::string_view, 3> kScopes = {"last-work", "last-commit", "last-wave"};

    bool runEnabled = true;                      // no run in flight and nothing blocks one
    std::optional<std::string> runBlocked;       // why no run can start, shown on the run items
    std::optional<std::string> projectRunTitle;  // "Run <project>", for a root key only
    std::string projectRoot;
    std::string ackTitle;
    std::string ackHelp;
    std::vector<std::string> ackTargets;
    std::optional<std::int64_t> postureScore;       // kept before acknowledging
    std::vector<ConsolePane> paneItems;             // every pane but the record
    std::optional<std::vector<std::string>> lanes;  // none: the lane bus is not available

    static ToolsMenuModel make(const SeatBoard& board, const ConsoleFilters& filters, bool runInFlight,
                               std::optional<std::vector<std::string>> lanes,
                               std::optional<std::string> runBlocked = std::nullopt);
};

}  // namespace qevkit
