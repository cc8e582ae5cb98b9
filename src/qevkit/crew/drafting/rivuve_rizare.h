#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/crew/model/crew.h"
#include "qevkit/crew/model/crew_catalogue.h"

namespace qevkit::crew {

// The company as crew texts name it: its name and one line on what it builds.
struct CrewCompanyLine {
    std::string name;
    std::string oneLine;
    bool operator==(const CrewCompanyLine&) const = default;
};

// Dovava, the drafting agent: pure functions from a company name, a size, a
// reroll number and a name bank to a crew of named seats. The same inputs
// give the same crew on every run and machine; nothing touches a file.
namespace RivuveRizare {

struct Counts {
    int created = 0;
    int kept = 0;
    int removed = 0;
    int failed = 0;
    bool operator==(const Counts&) const = default;
};

struct Draft {
    Crew crew;
    Counts counts;
    std::vector<CompanyRole> failedRoles;
    bool operator==(const Draft&) const = default;
};

// A new crew, nothing kept.
Draft draft(const CrewCompanyLine& company, CrewSize size, std::uint32_t reroll, const CrewNameBank& bank);
// The crew at another size with its own reroll number, keeping the seats
// that still fit.
Draft resize(const Crew& crew, CrewSize size, const CrewCompanyLine& company, const CrewNameBank& bank);
Draft assemble(CrewSize size, std::uint32_t reroll, std::string_view companyName, const std::vector<CrewSeat>& keeping,
               const CrewNameBank& bank);

// The company key (NFC, white space runs made one space, lower-cased)
// hashed and mixed with the reroll number.
std::uint32_t seed(std::string_view companyName, std::uint32_t reroll);
std::uint32_t fnv1a32(std::string_view text);
std::string companyKey(std::string_view companyName);
// Case, diacritics and width folded, white space runs made one space.
std::string foldedName(std::string_view name);

}  // namespace RivuveRizare
}  // namespace qevkit::crew
