#pragma once
#include <optional>
#include <string>

#include "qevkit/review/seats/review_seat.h"

namespace qevkit {

class Defaults;

// The record's filters. The project, the seat and whether read reviews show
// are kept in the user defaults (the window title and the tray read the
// project too); the search and the severity start empty with every console.
struct ConsoleFilters {
    static constexpr const char* kSeatKey = "findings.seat.v1";
    static constexpr const char* kProjectKey = "qev.projectFilter.v1";
    static constexpr const char* kShowReadKey = "qev.showRead.v1";

    std::string projectFilter;  // a project key: a standardised root or "name:<project>"; "" for all
    std::string projectSearch;
    std::string severityFilter;    // "", "HIGH", "MED" or "LOW"
    std::string seatSelectionRaw;  // a seat's raw name; anything else is every seat
    bool showRead = false;

    bool operator==(const ConsoleFilters&) const = default;

    static ConsoleFilters load(const Defaults& defaults);
    // Writes the three kept values; the others are not kept.
    void store(Defaults& defaults) const;

    // No seat when the kept text names none.
    std::optional<ReviewSeat> selectedSeat() const;
    void selectSeat(std::optional<ReviewSeat> seat);

    // Empties project, search, severity and seat and shows read reviews.
    void clear();
};

// A project key in its standard form: "~" expanded, "." and ".." resolved,
// doubled and trailing separators dropped. "name:" keys are kept as written.
std::string standardizedProjectKey(const std::string& key, const std::string& home);

// The last component of a project key; "project" (localised) when empty.
std::string shortProjectTitle(const std::string& key);

}  // namespace qevkit
