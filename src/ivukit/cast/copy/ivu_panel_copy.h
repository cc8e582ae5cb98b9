#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/wording/spoken/ivu_persona.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// The panel's words for personas: the list it offers and the name each one
// goes by in menus and pickers.
namespace IvuPanelCopy {

// The shipped personas in table order, loaded once for the process; the
// one persona "ivu" when the table does not load, so the list is never
// empty.
const std::vector<IvuPersona>& personas();
// "Chief of Staff" for "ivu"; else the voice catalogue's name of the
// persona; else the id with each word capitalised.
std::string name(const IvuPersona& persona, const qevkit::L10n& l10n = qevkit::L10n::shared());
// First letter of each word upper case, the rest lower case ("on-call" reads
// "On-Call").
std::string titleCased(std::string_view text);

}  // namespace IvuPanelCopy

}  // namespace ivukit
