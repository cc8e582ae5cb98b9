#pragma once
#include <optional>
#include <string>

#include "qevkit/team/board/team_board_state.h"
#include "vantorel/screens/team/kit/team_reading.h"

namespace vantorel {

// What the lens area of the Team route holds: the three cloud lenses while
// this computer is enrolled, the not-enrolled pane in their place while it
// is not, and the two lenses that never reach the cloud.
enum class TeamLensContent { thisComputer, devices, org, unenrolled, accountsSpend, crew };

// Chosen from the lens and the enrolment only: an unreadable vault or a
// rejected credential shows in the reading and the state line instead.
TeamLensContent teamLensContent(qevkit::TeamPane pane, bool enrolled);
// This computer, devices and organisation: the lenses that live in the team
// cloud and carry its reading, state line and receipt.
bool isTeamCloudLens(qevkit::TeamPane pane);

// The reading of the team cloud under the current lens's overline: the
// keyring's refusal, a rejected credential, a problem, then the enrolment,
// the first that holds.
TeamReading teamCloudReading(const qevkit::TeamBoardState& board);
// The state line of a cloud lens.
std::string teamCloudStateLine(const qevkit::TeamBoardState& board);
// The receipt of the last team action, redacted of secrets; none when the
// note is absent or only white space.
std::optional<std::string> teamReceipt(const qevkit::TeamBoardState& board);

}  // namespace vantorel
