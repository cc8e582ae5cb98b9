#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "qevkit/crew/model/crew_seat.h"

namespace qevkit::crew {

// One finding handed to one seat. The id depends on the finding key only, so
// the same finding assigned twice keeps its id.
struct CrewAssignment {
    std::string assignmentId;
    std::string seatId;
    std::string taskClass;
    std::string department;
    std::string supervisorSeatId;
    std::int64_t startsAt = 0;  // milliseconds since 1970, rounded down

    bool operator==(const CrewAssignment&) const = default;

    static CrewAssignment make(const CrewSeat& seat, std::string_view findingKey,
                               std::chrono::system_clock::time_point at);
    // The roster assignment record with its integrity digest, as plain JSON.
    nlohmann::json rosterAssignment(std::string_view tenantId) const;
};

// The roster seat record of a crew seat: its digest payload with the tenant,
// tools, scopes and stamps set on top, and its stored digest copied unchanged.
nlohmann::json rosterSeat(const CrewSeat& seat, std::string_view tenantId, std::chrono::system_clock::time_point at);

}  // namespace qevkit::crew
