/*
 * Declares the role, department and crew-size enumerations with their raw-value name tables, the
 * wording-key helpers over them, and the supervisor type a seat reports to. The raw strings in
 * these tables become seat ids and parts of wording keys, so they tie the enums to stored seats
 * and to translations. Crew sizes carry their seat count as the enum value. A supervisor is either
 * a role's seat or, with no role, the chief of staff.
 */
#pragma once
#include <compare>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit::crew {

// The fifty roles a seat of the crew can hold, in catalogue order. A seat
// holding a role has the role's raw value as its seat id.
enum class CompanyRole {
    cto,
    cpo,
    ciso,
    cfo,
    leadFrontend,
    backend,
    devops,
    qaLead,
    dbArchitect,
    techWriter,
    cmo,
    pm,
    designer,
    securityEngineer,
    platform,
    dataEngineer,
    mobile,
    sre,
    a11y,
    compliance,
    growth,
    content,
    seo,
    supportLead,
    l10n,
    mlEngineer,
    releaseManager,
    legal,
    apiDesigner,
    juniorDev,
    coo,
    salesHead,
    salesEngineer,
    bizDev,
    community,
    social,
    brandDesigner,
    motionDesigner,
    dataScientist,
    analyticsEngineer,
    integrations,
    cloudArchitect,
    networkEngineer,
    incidentCommander,
    privacyEngineer,
    redTeam,
    controller,
    peopleOps,
    perfEngineer,
    devAdvocate
};

// Pairs each role with its raw value in enumerator order. The raw value becomes a seat id and part
// of every wording key, so changing a string here means a stored seat with the old id no longer
// maps back to a role through fromRawValue.
inline constexpr EnumName<CompanyRole> kCompanyRoleNames[] = {{CompanyRole::cto, "cto"},
                                                              {CompanyRole::cpo, "cpo"},
                                                              {CompanyRole::ciso, "ciso"},
                                                              {CompanyRole::cfo, "cfo"},
                                                              {CompanyRole::leadFrontend, "leadFrontend"},
                                                              {CompanyRole::backend, "backend"},
                                                              {CompanyRole::devops, "devops"},
                                                              {CompanyRole::qaLead, "qaLead"},
                                                              {CompanyRole::dbArchitect, "dbArchitect"},
                                                              {CompanyRole::techWriter, "techWriter"},
                                                              {CompanyRole::cmo, "cmo"},
                                                              {CompanyRole::pm, "pm"},
                                                              {CompanyRole::designer, "designer"},
                                                              {CompanyRole::securityEngineer, "securityEngineer"},
                                                              {CompanyRole::platform, "platform"},
                                                              {CompanyRole::dataEngineer, "dataEngineer"},
                                                              {CompanyRole::mobile, "mobile"},
                                                              {CompanyRole::sre, "sre"},
                                                              {CompanyRole::a11y, "a11y"},
                                                              {CompanyRole::compliance, "compliance"},
                                                              {CompanyRole::growth, "growth"},
                                                              {CompanyRole::content, "content"},
                                                              {CompanyRole::seo, "seo"},
                                                              {CompanyRole::supportLead, "supportLead"},
                                                              {CompanyRole::l10n, "l10n"},
                                                              {CompanyRole::mlEngineer, "mlEngineer"},
                                                              {CompanyRole::releaseManager, "releaseManager"},
                                                              {CompanyRole::legal, "legal"},
                                                              {CompanyRole::apiDesigner, "apiDesigner"},
                                                              {CompanyRole::juniorDev, "juniorDev"},
                                                              {CompanyRole::coo, "coo"},
                                                              {CompanyRole::salesHead, "salesHead"},
                                                              {CompanyRole::salesEngineer, "salesEngineer"},
                                                              {CompanyRole::bizDev, "bizDev"},
                                                              {CompanyRole::community, "community"},
                                                              {CompanyRole::social, "social"},
                                                              {CompanyRole::brandDesigner, "brandDesigner"},
                                                              {CompanyRole::motionDesigner, "motionDesigner"},
                                                              {CompanyRole::dataScientist, "dataScientist"},
                                                              {CompanyRole::analyticsEngineer, "analyticsEngineer"},
                                                              {CompanyRole::integrations, "integrations"},
                                                              {CompanyRole::cloudArchitect, "cloudArchitect"},
                                                              {CompanyRole::networkEngineer, "networkEngineer"},
                                                              {CompanyRole::incidentCommander, "incidentCommander"},
                                                              {CompanyRole::privacyEngineer, "privacyEngineer"},
                                                              {CompanyRole::redTeam, "redTeam"},
                                                              {CompanyRole::controller, "controller"},
                                                              {CompanyRole::peopleOps, "peopleOps"},
                                                              {CompanyRole::perfEngineer, "perfEngineer"},
                                                              {CompanyRole::devAdvocate, "devAdvocate"}};
// Chosen by the argument's type alone; the parameter is unnamed and never read, so any role value
// returns the same table.
constexpr std::span<const EnumName<CompanyRole>> enumNames(CompanyRole) { return kCompanyRoleNames; }
// Evaluated at compile time, so a table that fails the check stops the build rather than failing
// at run time.
static_assert(isNameTable(kCompanyRoleNames));
// Follows the table's order, so iterating it visits roles in the same order as the enumeration.
inline constexpr auto kAllCompanyRoles = valuesOf(kCompanyRoleNames);

// "crew.role.<raw>.title" and ".charter": wording keys without "qev.".
std::string titleKey(CompanyRole role);
// Same pattern as titleKey with ".charter" at the end, e.g. role cto gives
// "crew.role.cto.charter".
std::string charterKey(CompanyRole role);

// The departments a seat can belong to; a seat stores the raw value as its department text.
enum class CrewDepartment {
    engineering,
    product,
    security,
    finance,
    marketing,
    design,
    support,
    legal,
    operations,
    sales
};
// Raw values equal the enumerator names; a seat's department field holds one of these strings, and
// nameKey builds "crew.department.<raw>" from it.
inline constexpr EnumName<CrewDepartment> kCrewDepartmentNames[] = {
    {CrewDepartment::engineering, "engineering"}, {CrewDepartment::product, "product"},
    {CrewDepartment::security, "security"},       {CrewDepartment::finance, "finance"},
    {CrewDepartment::marketing, "marketing"},     {CrewDepartment::design, "design"},
    {CrewDepartment::support, "support"},         {CrewDepartment::legal, "legal"},
    {CrewDepartment::operations, "operations"},   {CrewDepartment::sales, "sales"}};
// Same unnamed-parameter overload as the role table: the type picks the table.
constexpr std::span<const EnumName<CrewDepartment>> enumNames(CrewDepartment) { return kCrewDepartmentNames; }
// Compile-time check of the department table, as for roles.
static_assert(isNameTable(kCrewDepartmentNames));

// "crew.department.<raw>".
std::string nameKey(CrewDepartment department);

// The four crew sizes; the value is the number of seats.
enum class CrewSize : int { ten = 10, twenty = 20, thirty = 30, fifty = 50 };
// Ascending order; crewSizeOf scans this list, so a size missing here could never be recovered
// from its seat count.
inline constexpr CrewSize kAllCrewSizes[] = {CrewSize::ten, CrewSize::twenty, CrewSize::thirty, CrewSize::fifty};
// The underlying value is the count, e.g. CrewSize::thirty gives 30.
constexpr int seatCount(CrewSize size) { return static_cast<int>(size); }
// Exactly 10, 20, 30 or 50.
std::optional<CrewSize> crewSizeOf(long long seats);

// Whom a seat reports to: the seat of a role, or the chief of staff (the
// assistant, seat id "ivu", who is not a seat of the crew).
class CrewSupervisor {
public:
    // An empty role stands for the chief of staff; seatId then returns the fixed id instead of a
    // role's raw value.
    static constexpr CrewSupervisor chiefOfStaff() { return CrewSupervisor(std::nullopt); }
    // Reports to the seat holding the given role; seatId returns that role's raw value, e.g.
    // "cfo".
    static constexpr CrewSupervisor seat(CompanyRole role) { return CrewSupervisor(role); }
    // nullopt exactly when this is the chief of staff.
    constexpr std::optional<CompanyRole> role() const { return role_; }
    // Defined out of line so the header need not include the seat type that holds the
    // chief-of-staff id.
    std::string seatId() const;
    // Compares the optional role: two chief-of-staff values are equal, and a role's seat never
    // equals the chief of staff.
    constexpr bool operator==(const CrewSupervisor&) const = default;

private:
    // Private so that every supervisor comes from one of the two named factories.
    constexpr explicit CrewSupervisor(std::optional<CompanyRole> role) : role_(role) {}
    std::optional<CompanyRole> role_;
};

}  // namespace qevkit::crew
