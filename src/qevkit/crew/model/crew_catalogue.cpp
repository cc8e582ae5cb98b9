/*
 * Holds the fixed catalogue of company roles, with each role's department and supervisor, the
 * roster order built from it and the standard name bank. Row order is the roster order, and
 * composition takes a prefix of it for each crew size. row serves the lookups that RivuveRizare
 * and CrewDesk use to walk up the supervisor column. Every row that names a supervising seat names
 * a role from an earlier row, so any prefix holds the supervisor of each of its seats.
 */
#include "qevkit/crew/model/crew_catalogue.h"

#include <array>

namespace qevkit::crew {
namespace {

// There is one row per role. The eight heads (cto, cpo, ciso, cfo, cmo, legal, coo and salesHead)
// report to the chief of staff. Reordering the rows changes which roles a size includes and can
// place a seat before its supervisor.
constexpr CrewCatalogueRow kCatalogueRows[] = {
    {CompanyRole::cto, CrewDepartment::engineering, CrewSupervisor::chiefOfStaff()},
    {CompanyRole::cpo, CrewDepartment::product, CrewSupervisor::chiefOfStaff()},
    {CompanyRole::ciso, CrewDepartment::security, CrewSupervisor::chiefOfStaff()},
    {CompanyRole::cfo, CrewDepartment::finance, CrewSupervisor::chiefOfStaff()},
    {CompanyRole::leadFrontend, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cto)},
    {CompanyRole::backend, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cto)},
    {CompanyRole::devops, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cto)},
    {CompanyRole::qaLead, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cto)},
    {CompanyRole::dbArchitect, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cto)},
    {CompanyRole::techWriter, CrewDepartment::product, CrewSupervisor::seat(CompanyRole::cpo)},
    {CompanyRole::cmo, CrewDepartment::marketing, CrewSupervisor::chiefOfStaff()},
    {CompanyRole::pm, CrewDepartment::product, CrewSupervisor::seat(CompanyRole::cpo)},
    {CompanyRole::designer, CrewDepartment::design, CrewSupervisor::seat(CompanyRole::cpo)},
    {CompanyRole::securityEngineer, CrewDepartment::security, CrewSupervisor::seat(CompanyRole::ciso)},
    {CompanyRole::platform, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cto)},
    {CompanyRole::dataEngineer, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cto)},
    {CompanyRole::mobile, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cto)},
    {CompanyRole::sre, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::devops)},
    {CompanyRole::a11y, CrewDepartment::design, CrewSupervisor::seat(CompanyRole::cpo)},
    {CompanyRole::compliance, CrewDepartment::security, CrewSupervisor::seat(CompanyRole::ciso)},
    {CompanyRole::growth, CrewDepartment::marketing, CrewSupervisor::seat(CompanyRole::cmo)},
    {CompanyRole::content, CrewDepartment::marketing, CrewSupervisor::seat(CompanyRole::cmo)},
    {CompanyRole::seo, CrewDepartment::marketing, CrewSupervisor::seat(CompanyRole::cmo)},
    {CompanyRole::supportLead, CrewDepartment::support, CrewSupervisor::seat(CompanyRole::cpo)},
    {CompanyRole::l10n, CrewDepartment::product, CrewSupervisor::seat(CompanyRole::cpo)},
    {CompanyRole::mlEngineer, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cto)},
    {CompanyRole::releaseManager, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::devops)},
    {CompanyRole::legal, CrewDepartment::legal, CrewSupervisor::chiefOfStaff()},
    {CompanyRole::apiDesigner, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::backend)},
    {CompanyRole::juniorDev, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::leadFrontend)},
    {CompanyRole::coo, CrewDepartment::operations, CrewSupervisor::chiefOfStaff()},
    {CompanyRole::salesHead, CrewDepartment::sales, CrewSupervisor::chiefOfStaff()},
    {CompanyRole::salesEngineer, CrewDepartment::sales, CrewSupervisor::seat(CompanyRole::salesHead)},
    {CompanyRole::bizDev, CrewDepartment::sales, CrewSupervisor::seat(CompanyRole::salesHead)},
    {CompanyRole::community, CrewDepartment::marketing, CrewSupervisor::seat(CompanyRole::cmo)},
    {CompanyRole::social, CrewDepartment::marketing, CrewSupervisor::seat(CompanyRole::cmo)},
    {CompanyRole::brandDesigner, CrewDepartment::design, CrewSupervisor::seat(CompanyRole::cpo)},
    {CompanyRole::motionDesigner, CrewDepartment::design, CrewSupervisor::seat(CompanyRole::cpo)},
    {CompanyRole::dataScientist, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::dataEngineer)},
    {CompanyRole::analyticsEngineer, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::dataEngineer)},
    {CompanyRole::integrations, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::backend)},
    {CompanyRole::cloudArchitect, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cto)},
    {CompanyRole::networkEngineer, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cloudArchitect)},
    {CompanyRole::incidentCommander, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::sre)},
    {CompanyRole::privacyEngineer, CrewDepartment::security, CrewSupervisor::seat(CompanyRole::ciso)},
    {CompanyRole::redTeam, CrewDepartment::security, CrewSupervisor::seat(CompanyRole::ciso)},
    {CompanyRole::controller, CrewDepartment::finance, CrewSupervisor::seat(CompanyRole::cfo)},
    {CompanyRole::peopleOps, CrewDepartment::operations, CrewSupervisor::seat(CompanyRole::coo)},
    {CompanyRole::perfEngineer, CrewDepartment::engineering, CrewSupervisor::seat(CompanyRole::cto)},
    {CompanyRole::devAdvocate, CrewDepartment::marketing, CrewSupervisor::seat(CompanyRole::cmo)}};
// The row count must equal the count of the role name table; this checks only the counts, not that
// each role appears exactly once.
static_assert(std::size(kCatalogueRows) == std::size(kCompanyRoleNames));

// Copies the role column in table order at compile time. Because this runs in constant evaluation,
// reading past the end of a table with fewer than 50 rows fails to compile.
constexpr std::array<CompanyRole, 50> kCatalogueOrder = [] {
    std::array<CompanyRole, 50> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = kCatalogueRows[i].role;
    return out;
}();

}  // namespace

// The whole table, in roster order.
std::span<const CrewCatalogueRow> CrewCatalogue::rows() { return kCatalogueRows; }

// Returns a prefix of the roster order; with a seat count of 10, that is cto through techWriter.
std::span<const CompanyRole> CrewCatalogue::composition(CrewSize size) {
    return std::span<const CompanyRole>(kCatalogueOrder).first(static_cast<std::size_t>(seatCount(size)));
}

// A linear search that returns a copy of the row, or none for a role without a row.
std::optional<CrewCatalogueRow> CrewCatalogue::row(CompanyRole role) {
    for (const CrewCatalogueRow& r : kCatalogueRows)
        if (r.role == role) return r;
    return std::nullopt;
}

const CrewNameBank& CrewNameBank::standard() {
    // Built once, on the first call, as a function-local static. Its 64 first names and 64 last
    // names give 4096 pairs for pick's full scan.
    static const CrewNameBank bank{
        {"Ada",   "Amara", "Anika",  "Arjun",  "Aurelio",   "Ayla",    "Bea",   "Bilal", "Bruno", "Camila", "Chidi",
         "Cyrus", "Dalia", "Darius", "Ebele",  "Emeka",     "Esme",    "Farah", "Felix", "Freya", "Gideon", "Hugo",
         "Idris", "Imani", "Ines",   "Ingrid", "Isaac",     "Joaquin", "Jonah", "Jun",   "Kavya", "Kofi",   "Lars",
         "Leila", "Lena",  "Lior",   "Malik",  "Mateo",     "Mei",     "Mira",  "Nadia", "Nia",   "Nico",   "Noor",
         "Omar",  "Oskar", "Pablo",  "Quinn",  "Rafael",    "Rania",   "Reza",  "Rosa",  "Ruben", "Selin",  "Soren",
         "Tariq", "Tessa", "Theo",   "Uma",    "Valentina", "Xavier",  "Yara",  "Yusuf", "Zainab"},
        {"Abara",     "Achterberg", "Adeyemi",  "Alves",   "Andersen", "Arslan",   "Bakker",    "Barros",
         "Benali",    "Bianchi",    "Castell",  "Costa",   "Dahl",     "Diallo",   "Dubois",    "Eriksen",
         "Esposito",  "Faris",      "Ferreira", "Fischer", "Gallo",    "Haddad",   "Halvorsen", "Horvat",
         "Hosseini",  "Ibarra",     "Jansen",   "Kalu",    "Kaya",     "Kovac",    "Kowalski",  "Lindgren",
         "Lindqvist", "Mahlangu",   "Marin",    "Mensah",  "Moreau",   "Nakamura", "Ncube",     "Novak",
         "Nwosu",     "Okafor",     "Oliveira", "Ortega",  "Osei",     "Petrov",   "Quispe",    "Rahman",
         "Reyes",     "Rinaldi",    "Ryu",      "Saito",   "Salazar",  "Santos",   "Sato",      "Schmidt",
         "Sorensen",  "Tran",       "Varga",    "Vasquez", "Weber",    "Yamada",   "Yilmaz",    "Zamora"}};
    return bank;
}

}  // namespace qevkit::crew
