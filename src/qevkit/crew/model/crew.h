#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/crew/model/crew_seat.h"

namespace qevkit::crew {

// The roster: its size, its name-draw number and the seats in roster order
// (at most one per role; possibly fewer than the size).
struct Crew {
    CrewSize size = CrewSize::ten;
    std::uint32_t reroll = 0;
    std::vector<CrewSeat> seats;
    bool operator==(const Crew&) const = default;

    const CrewSeat* seat(std::string_view id) const {
        for (const CrewSeat& s : seats)
            if (s.seatId == id) return &s;
        return nullptr;
    }
    const CrewSeat* seat(CompanyRole role) const { return seat(rawValue(role)); }
    // Every seat of the role renamed; an equal crew when none holds it.
    Crew renaming(CompanyRole role, const std::string& newName) const {
        Crew out = *this;
        for (CrewSeat& s : out.seats)
            if (s.seatId == rawValue(role)) s = s.renamed(newName);
        return out;
    }
};

}  // namespace qevkit::crew
