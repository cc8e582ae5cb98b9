#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/team/board/team_board_state.h"
#include "vantorel/screens/team/thiscomputer/team_reachability_reading.h"

namespace vantorel {

// A label and its value in the enrolment card's grid.
struct TeamGridRow {
    std::string label;
    std::string value;
    bool operator==(const TeamGridRow&) const = default;
};

// One team of the device vault.
struct TeamVaultRowFace {
    std::string teamId;   // full: what a switch is given
    std::string shortId;  // first 8 characters and "…"
    std::string role;
    bool active = false;
    std::string marker;  // "largecircle.fill.circle" for the active team, else "circle"
    qevkit::ColorToken markerTone;
    std::optional<std::string> switchTitle;  // only on a team that is not active
    std::string switchName;                  // "team-switch-" and the id's first 8 characters
    std::string accessibleName;
    bool operator==(const TeamVaultRowFace&) const = default;
};

// What this computer's lens shows, card by card: its enrolment with the
// heartbeat, the teams of its vault, its team keys with the owner's share,
// and the cloud's reachability.
struct TeamThisComputerFace {
    std::string identityOverline;
    std::vector<TeamGridRow> grid;
    std::string keyringNote;
    std::string heartbeatTitle;
    bool heartbeatEnabled = true;
    std::string heartbeatHelp;
    std::optional<std::string> lastHeartbeat;

    std::string vaultOverline;
    std::optional<std::string> oneTeamHint;
    std::vector<TeamVaultRowFace> vaultRows;
    std::optional<std::string> bylawNote;
    std::string openBylawTitle;

    std::string keyOverline;
    std::string keySymbol;  // "key.slash" without a key, else "key.fill"
    qevkit::ColorToken keyTone;
    std::string keySummary;
    std::string keyNote;
    bool ownerShares = false;
    std::string shareTitle;
    bool shareEnabled = true;
    std::optional<std::string> lastShare;
    std::string onlyOwnerNote;

    std::string reachOverline;
    std::string checkTitle;
    bool checkEnabled = true;
    TeamReachabilityReading reading;
    bool operator==(const TeamThisComputerFace&) const = default;
};

TeamThisComputerFace teamThisComputerFace(const qevkit::TeamBoardState& board, bool needsBylawRepull,
                                          std::int64_t nowMs);

}  // namespace vantorel
