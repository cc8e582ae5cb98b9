#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The analysis domains a finding or a scope setting can belong to.
enum class QevAnalysisDomain { code, docs, ciCD, api, db, security, infra };

// The raw value is also the id.
inline constexpr EnumName<QevAnalysisDomain> kQevAnalysisDomainNames[] = {
    {QevAnalysisDomain::code, "code"},   {QevAnalysisDomain::docs, "docs"}, {QevAnalysisDomain::ciCD, "ci-cd"},
    {QevAnalysisDomain::api, "api"},     {QevAnalysisDomain::db, "db"},     {QevAnalysisDomain::security, "security"},
    {QevAnalysisDomain::infra, "infra"},
};
constexpr std::span<const EnumName<QevAnalysisDomain>> enumNames(QevAnalysisDomain) { return kQevAnalysisDomainNames; }
static_assert(isNameTable(kQevAnalysisDomainNames));

inline constexpr std::array<QevAnalysisDomain, 7> kAllAnalysisDomains = {
    QevAnalysisDomain::code, QevAnalysisDomain::docs,     QevAnalysisDomain::ciCD,  QevAnalysisDomain::api,
    QevAnalysisDomain::db,   QevAnalysisDomain::security, QevAnalysisDomain::infra,
};

// Localised, except the fixed "CI/CD", "API" and "DB".
std::string displayName(QevAnalysisDomain domain);
// A symbol name the design kit maps onto its icons.
std::string_view iconName(QevAnalysisDomain domain);

void to_json(nlohmann::json& json, QevAnalysisDomain domain);
void from_json(const nlohmann::json& json, QevAnalysisDomain& domain);

// The review settings of one analysis domain.
struct QevDomainScope {
    QevAnalysisDomain domain;
    bool enabled = false;
    std::vector<std::string> targets;
    std::vector<std::string> members;
    std::vector<std::string> triggerOn;
    std::optional<std::int64_t> everyNStops;
    std::optional<std::int64_t> everyNCommits;

    std::string_view id() const { return rawValue(domain); }
    bool operator==(const QevDomainScope&) const = default;

    // Every key written, absent counts left out.
    nlohmann::json toJson() const;
    // The five required keys must be present with their types; the counts
    // may be missing or null. Unknown keys are ignored.
    static std::optional<QevDomainScope> fromJson(const nlohmann::json& json);
};

}  // namespace qevkit
