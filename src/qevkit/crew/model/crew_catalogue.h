#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qevkit/crew/model/crew_roles.h"

namespace qevkit::crew {

// A role's place in the company: the department its seat joins and whom it
// reports to.
struct CrewCatalogueRow {
    CompanyRole role;
    CrewDepartment department;
    CrewSupervisor reportsTo;
    bool operator==(const CrewCatalogueRow&) const = default;
};

// Which roles make up a crew of each size. Every size begins with the whole
// smaller size in the same order, and a supervising role always belongs to
// the size of the role it supervises or a smaller one.
namespace CrewCatalogue {

// The 50 rows in role order (also the order of the fifty-seat crew).
std::span<const CrewCatalogueRow> rows();
std::span<const CompanyRole> composition(CrewSize size);
std::optional<CrewCatalogueRow> row(CompanyRole role);

}  // namespace CrewCatalogue

// The first and last names new seats are drawn from, by position.
struct CrewNameBank {
    std::vector<std::string> firstNames;
    std::vector<std::string> lastNames;
    bool operator==(const CrewNameBank&) const = default;

    static const CrewNameBank& standard();
};

}  // namespace qevkit::crew
