#include "qevkit/crew/brief/zizive_revor.h"

#include <string>

#include "qevkit/crew/model/crew_catalogue.h"

namespace qevkit::crew {

namespace {

constexpr std::string_view kBriefEdgePunctuation = "\"'`()[]{}<>,;!?";

std::string_view briefTrimEdges(std::string_view word) {
    const std::size_t first = word.find_first_not_of(kBriefEdgePunctuation);
    if (first == std::string_view::npos) return {};
    const std::size_t last = word.find_last_not_of(kBriefEdgePunctuation);
    return word.substr(first, last - first + 1);
}

bool briefIsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<CrewSeat> ZiziveRevor::effectiveSupervisor(const CrewSeat& seat, const Crew& crew) {
    std::string id = seat.supervisorSeatId;
    for (int step = 0; step < 50; ++step) {
        if (id == CrewSeat::kChiefOfStaffSeatId) return std::nullopt;
        if (const CrewSeat* found = crew.seat(id)) return *found;
        const std::optional<CompanyRole> role = fromRawValue<CompanyRole>(id);
        const std::optional<CrewCatalogueRow> row = role ? CrewCatalogue::row(*role) : std::nullopt;
        if (!row) return std::nullopt;
        id = row->reportsTo.seatId();
    }
    return std::nullopt;
}

bool ZiziveRevor::isEmailShaped(std::string_view word) {
    const std::string_view core = briefTrimEdges(word);
    const std::size_t at = core.find('@');
    return at != std::string_view::npos && at != 0 && at != core.size() - 1;
}

bool ZiziveRevor::isPathShaped(std::string_view word) {
    std::string_view core = briefTrimEdges(word);
    while (!core.empty() && (core.back() == '.' || core.back() == ':')) core.remove_suffix(1);
    if (core.size() < 2) return false;
    for (std::string_view start : {"/", "~/", "./", "../"})
        if (core.starts_with(start)) return true;
    if (core.find('\\') != std::string_view::npos || core.find("**") != std::string_view::npos) return true;
    if (core.ends_with('/')) return true;
    if (core.size() >= 3 && briefIsAsciiLetter(core[0]) && core[1] == ':' && core[2] == '/') return true;
    const std::size_t slash = core.find('/');
    return slash != std::string_view::npos && core.find('/', slash + 1) != std::string_view::npos;
}

}  // namespace qevkit::crew
