/*
 * Converts the crew store's three-way reading into the bylaw's CrewReading, copying each seat's
 * id, display name and title key along with the ignored entries, and wording an unreadable file's
 * reason in the given language.
 */
#include "qevkit/bylaw/crew/crew_roster_reading.h"

#include "qevkit/crew/wording/crew_copy.h"

namespace qevkit {

CrewReading readCrewRoster(const crew::CrewStore& store, const L10n& l10n) {
    const crew::CrewStore::Reading reading = store.read();
    switch (reading.kind) {
        // An empty brace list value-initializes the variant to its first alternative, Absent.
        case crew::CrewStore::Reading::Kind::absent: return {};
        case crew::CrewStore::Reading::Kind::unreadable:
            return {CrewReading::Unreadable{crew::CrewCopy::unreadable(l10n, reading.reason)}};
        case crew::CrewStore::Reading::Kind::read: break;
    }
    CrewReading::Read read;
    read.ignored = reading.ignored;
    for (const crew::CrewSeat& seat : reading.crew.seats)
        read.seats.push_back({seat.seatId, seat.displayName, seat.title});
    return {std::move(read)};
}

}  // namespace qevkit
