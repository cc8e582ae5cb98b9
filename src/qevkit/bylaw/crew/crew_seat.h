#pragma once
#include <string>
#include <variant>
#include <vector>

namespace qevkit {

// One seat of the virtual crew as the bylaw's crew block reads it. The crew
// roster owns the seats and their file; the bylaw is handed a reading.
struct CrewSeat {
    std::string seatId;       // a catalogue role's raw value ("cto")
    std::string displayName;  // "Orbit"
    std::string title;        // a wording key without "qev." ("crew.role.cto.title")
    bool operator==(const CrewSeat&) const = default;
};

// What reading the crew file gave: the seats, or nothing to list.
struct CrewReading {
    struct Read {
        std::vector<CrewSeat> seats;
        std::vector<std::string> ignored;
    };
    struct Unreadable {
        std::string reason;
    };
    struct Absent {};
    std::variant<Absent, Unreadable, Read> value;

    // The seats on duty: all of a read crew, none otherwise.
    std::vector<CrewSeat> seatsOnDuty() const {
        if (const Read* read = std::get_if<Read>(&value)) return read->seats;
        return {};
    }
};

}  // namespace qevkit
