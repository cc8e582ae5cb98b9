#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "qevkit/crew/assignment/crew_assignment.h"
#include "qevkit/crew/assignment/roster_assignment_contract.h"
#include "qevkit/crew/model/crew.h"
#include "qevkit/crew/routing/crew_routing.h"

namespace qevkit::crew {

// The roster seat records a desk has built, by seat and millisecond; shared by
// every copy of the desk and safe to use from several threads.
class CrewDeskSeatRecords {
public:
    // Kept for the life of the cache: records are never removed, and the
    // map's nodes stay where they are as others are added.
    const RosterAssignmentContract::SeatRecord& record(const CrewSeat& seat, std::chrono::system_clock::time_point at);
    // How many records were built so far.
    std::size_t builtCount() const;

private:
    mutable std::mutex lock_;
    std::map<std::pair<std::string, std::int64_t>, RosterAssignmentContract::SeatRecord> kept_;
};

// Who holds a finding: a seat of the crew, or the chief of staff (nullopt).
struct CrewOwner {
    std::optional<CrewSeat> seat;
    bool isChiefOfStaff() const { return !seat; }
    bool operator==(const CrewOwner&) const = default;
};

struct CrewOwnership {
    struct Owned {
        CrewOwner owner;
        CrewRoute route;
        std::optional<CrewAssignment> assignment;  // absent when the chief of staff holds it
        bool operator==(const Owned&) const = default;
    };
    // The contract refused the assignment; its codes, never empty.
    struct Refused {
        std::vector<std::string> codes;
        bool operator==(const Refused&) const = default;
    };
    std::variant<Owned, Refused> value;
    bool operator==(const CrewOwnership&) const = default;

    const Owned* owned() const { return std::get_if<Owned>(&value); }
    const Refused* refused() const { return std::get_if<Refused>(&value); }
};

// Answers who owns a finding for one crew, as it was when the desk was made:
// routes the finding, finds the seat on the routed role's reporting line and
// has the contract judge the assignment.
class CrewDesk {
public:
    static constexpr std::string_view localTenant = "local";

    explicit CrewDesk(Crew crew);

    const Crew& crew() const { return crew_; }
    const CrewRouter& router() const { return router_; }
    const std::map<CompanyRole, CrewSeat>& onDuty() const { return onDuty_; }
    const CrewDeskSeatRecords& records() const { return *records_; }

    CrewOwnership owner(const CrewFindingRef& finding, std::chrono::system_clock::time_point at) const;
    std::vector<CrewOwnership> owners(const std::vector<CrewFindingRef>& findings,
                                      std::chrono::system_clock::time_point at) const;
    // The seat that answers for a role: its own, else up its reporting line,
    // else the "cto" seat, else none.
    const CrewSeat* resolve(CompanyRole role) const;

private:
    Crew crew_;
    CrewRouter router_;
    std::map<CompanyRole, CrewSeat> onDuty_;
    std::shared_ptr<CrewDeskSeatRecords> records_;
};

}  // namespace qevkit::crew
