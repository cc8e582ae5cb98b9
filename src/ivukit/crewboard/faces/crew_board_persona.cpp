/*
 * Builds the board's persona from the assistant's: the id is copied and the name comes from the
 * panel's localised wording.
 */
#include "ivukit/crewboard/faces/crew_board_persona.h"

#include "ivukit/cast/copy/ivu_panel_copy.h"

namespace ivukit {

CrewBoardPersona crewBoardPersona(const IvuPersona& persona, const qevkit::L10n& l10n) {
    return {persona.id, IvuPanelCopy::name(persona, l10n)};
}

}  // namespace ivukit
