#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/team/board/team_board_state.h"

namespace vantorel {

// What the not-enrolled lens says: what this computer knows of its team
// cloud without enrolment, whether the cloud answered the last check, and
// what enrolment would add.
struct TeamUnenrolledFace {
    std::string factsOverline;
    std::string title;
    std::string intro;
    std::vector<qevkit::TeamLocalFact> facts;
    std::string checkTitle;
    bool checkEnabled = true;
    // "reachable" or "unreachable" once a probe is stored; none before.
    std::optional<std::string> badge;
    bool reachable = false;
    std::string capabilitiesOverline;
    std::vector<qevkit::TeamCapability> capabilities;
    std::string privacyNote;
    bool operator==(const TeamUnenrolledFace&) const = default;
};

TeamUnenrolledFace teamUnenrolledFace(const qevkit::TeamBoardState& board);

// Whether two faces differ only in what a check or a read of the keyring
// changes: the title, the facts' values, the check button's title and state,
// and the badge.
bool sameUnenrolledCards(const TeamUnenrolledFace& a, const TeamUnenrolledFace& b);

}  // namespace vantorel
