/*
 * Builds the wording keys for roles and departments from their raw values, maps a seat count back
 * to a crew size, and gives a supervisor's seat id, which is the fixed chief-of-staff id when no
 * role is set.
 */
#include "qevkit/crew/model/crew_roles.h"

#include "qevkit/crew/model/crew_seat.h"

namespace qevkit::crew {

std::string titleKey(CompanyRole role) { return "crew.role." + std::string(rawValue(role)) + ".title"; }

std::string charterKey(CompanyRole role) { return "crew.role." + std::string(rawValue(role)) + ".charter"; }

std::string nameKey(CrewDepartment department) { return "crew.department." + std::string(rawValue(department)); }

std::optional<CrewSize> crewSizeOf(long long seats) {
    // Linear scan over the four sizes; any other count, such as 0, 25 or a negative number, yields
    // nullopt.
    for (CrewSize size : kAllCrewSizes)
        if (seatCount(size) == seats) return size;
    return std::nullopt;
}

std::string CrewSupervisor::seatId() const {
    return role_ ? std::string(rawValue(*role_)) : std::string(CrewSeat::kChiefOfStaffSeatId);
}

}  // namespace qevkit::crew
