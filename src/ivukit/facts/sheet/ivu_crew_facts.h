#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/crew/desk/crew_desk.h"
#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/crew/model/crew.h"

namespace ivukit {

// What the assistant may say about the user's crew: whether one is drafted,
// the company line and who owns each project's top finding. Written as the
// facts JSON's "crew" member, in English, and never sent off the machine.
struct IvuCrewFacts {
    struct NotDrafted {
        bool operator==(const NotDrafted&) const = default;
    };
    struct Unreadable {
        bool operator==(const Unreadable&) const = default;
    };
    using Standing = std::variant<qevkit::crew::Crew, NotDrafted, Unreadable>;

    Standing standing = NotDrafted{};
    std::optional<qevkit::crew::CrewCompanyLine> company;
    std::map<std::string, qevkit::crew::CrewOwnership> owners;  // by project name

    bool operator==(const IvuCrewFacts&) const = default;

    // The drafted crew, else none.
    const qevkit::crew::Crew* crew() const { return std::get_if<qevkit::crew::Crew>(&standing); }

    nlohmann::json crewJSON() const;
    static nlohmann::json ownerJSON(const qevkit::crew::CrewOwnership& ownership);
    // The numbers a fact sheet takes from the crew: a drafted crew's size and
    // seat names, and the company line whatever the standing.
    std::vector<std::string> groundTexts() const;
};

}  // namespace ivukit
