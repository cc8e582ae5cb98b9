#pragma once
#include "ivukit/crewboard/faces/crew_board_faces.h"
#include "ivukit/wording/spoken/ivu_persona.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// The assistant's persona as the board shows it: its id and the name the
// assistant's panel gives it in menus and pickers.
CrewBoardPersona crewBoardPersona(const IvuPersona& persona, const qevkit::L10n& l10n = qevkit::L10n::shared());

}  // namespace ivukit
