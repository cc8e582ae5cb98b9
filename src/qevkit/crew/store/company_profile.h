/*
 * Holds the owner's onboarding answers as optional fields, together with the limits that violation
 * enforces and the conversions to the crew size and company line used for drafting. Role and shape
 * have text names in the two tables below, and isNameTable checks each table at compile time.
 * Equality is member-wise, which is what isEmpty relies on.
 */
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/crew/model/crew_roles.h"
#include "qevkit/foundation/core/name_table.h"

namespace qevkit::crew {

// The owner's answers about their company. Every field is optional; the
// limits count user-perceived characters.
struct CompanyProfile {
    enum class Role { founder, engineer, designer, product, security, other };
    enum class Shape { solo, smallTeam, agency, company };

    // Limits in user-perceived characters, or in items for kMaxStack; a value equal to its limit
    // is allowed.
    static constexpr std::size_t kMaxName = 80;
    static constexpr std::size_t kMaxCompany = 80;
    static constexpr std::size_t kMaxLine = 280;
    static constexpr std::size_t kMaxStack = 12;
    static constexpr std::size_t kMaxStackItem = 32;

    std::optional<std::string> ownerName;
    std::optional<Role> ownerRole;
    std::optional<Shape> shape;
    std::optional<std::string> companyName;
    std::optional<std::string> whatYouBuild;
    std::optional<std::vector<std::string>> stack;
    // Kept as a raw integer rather than a CrewSize, so an out-of-range number can be held and
    // reported by violation.
    std::optional<long long> requestedCrewSize;

    bool operator==(const CompanyProfile&) const = default;
    // True only when every field is absent; an empty string or an empty stack still counts as
    // answered.
    bool isEmpty() const { return *this == CompanyProfile{}; }
    std::optional<CrewSize> requestedSize() const {
        // An out-of-range request gives none, the same as no request.
        return requestedCrewSize ? crewSizeOf(*requestedCrewSize) : std::nullopt;
    }
    // Both texts trimmed; none when either is missing or blank.
    std::optional<CrewCompanyLine> crewCompanyLine() const;
    // The first field over its limit: "ownerName", "companyName",
    // "whatYouBuild", "stack" or "requestedCrewSize".
    std::optional<std::string> violation() const;
};

// Pairs every Role with its text name.
inline constexpr EnumName<CompanyProfile::Role> kCompanyProfileRoleNames[] = {
    {CompanyProfile::Role::founder, "founder"},   {CompanyProfile::Role::engineer, "engineer"},
    {CompanyProfile::Role::designer, "designer"}, {CompanyProfile::Role::product, "product"},
    {CompanyProfile::Role::security, "security"}, {CompanyProfile::Role::other, "other"}};
// The enum argument only selects this overload by type.
constexpr std::span<const EnumName<CompanyProfile::Role>> enumNames(CompanyProfile::Role) {
    return kCompanyProfileRoleNames;
}
static_assert(isNameTable(kCompanyProfileRoleNames));

inline constexpr EnumName<CompanyProfile::Shape> kCompanyProfileShapeNames[] = {
    {CompanyProfile::Shape::solo, "solo"},
    {CompanyProfile::Shape::smallTeam, "smallTeam"},
    {CompanyProfile::Shape::agency, "agency"},
    {CompanyProfile::Shape::company, "company"}};
constexpr std::span<const EnumName<CompanyProfile::Shape>> enumNames(CompanyProfile::Shape) {
    return kCompanyProfileShapeNames;
}
static_assert(isNameTable(kCompanyProfileShapeNames));

}  // namespace qevkit::crew
