#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "qevkit/team/board/team_pane.h"
#include "vantorel/screens/team/kit/team_primary_action.h"

namespace vantorel {

// The small builders that word the team record's face: the subtitle under
// the record head, the primary action of a lens, the title of the
// not-enrolled lens and the wording of a role. Pure; texts looked up at
// each call.
namespace TeamRecordFace {

std::string subtitle(qevkit::TeamPane pane, bool enrolled);
// Accounts & Spend reads the usage tool again whatever the enrolment; the
// cloud lenses refresh the board, except on a computer that is not
// enrolled and whose vault was readable, which is offered enrolment. A
// vault that could not be read is never offered enrolment.
TeamPrimaryAction primary(qevkit::TeamPane pane, bool enrolled, std::optional<std::int32_t> vaultUnreadable);
std::string unenrolledTitle(std::optional<std::int32_t> vaultUnreadable);
// The role trimmed of white space at both ends, its letter case kept; "not
// recorded" when nothing is left.
std::string role(const std::string& role);

}  // namespace TeamRecordFace

}  // namespace vantorel
