#pragma once
#include "qevkit/bylaw/crew/crew_seat.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

// The crew file as the bylaw reads it: the seats of a readable crew, the
// reason of an unreadable one in the user's language, or nothing.
CrewReading readCrewRoster(const crew::CrewStore& store, const L10n& l10n);

}  // namespace qevkit
