/*
 * Gives each analysis domain its display text, icon symbol and JSON string, and converts one
 * domain's review scope to and from JSON. The domain is coded by its name-table raw value, both as
 * a lone JSON value and in the scope's "domain" key. Scope decoding returns nullopt on any bad
 * field instead of throwing, unlike from_json for the domain itself.
 */
#include "qevkit/review/records/qev_analysis_domain.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

using D = QevAnalysisDomain;

std::string displayName(QevAnalysisDomain domain) {
    switch (domain) {
        case D::code: return L10n::shared().t("qev.review.code");
        case D::docs: return L10n::shared().t("qev.review.docs");
        // These three stay fixed in every language; the others come from the shared localisation
        // table.
        case D::ciCD: return "CI/CD";
        case D::api: return "API";
        case D::db: return "DB";
        case D::security: return L10n::shared().t("qev.review.security");
        case D::infra: return L10n::shared().t("qev.review.infra");
    }
    return {};
}

std::string_view iconName(QevAnalysisDomain domain) {
    switch (domain) {
        case D::code: return "chevron.left.forwardslash.chevron.right";
        case D::docs: return "doc.text";
        case D::ciCD: return "arrow.triangle.2.circlepath";
        case D::api: return "network";
        case D::db: return "cylinder";
        case D::security: return "lock.shield";
        case D::infra: return "server.rack";
    }
    return {};
}

void to_json(nlohmann::json& json, QevAnalysisDomain domain) { json = std::string(rawValue(domain)); }

// Both a non-string and a text that is no raw value throw type_error 302, so callers decoding
// through nlohmann see one error kind.
void from_json(const nlohmann::json& json, QevAnalysisDomain& domain) {
    if (!json.is_string()) throw nlohmann::json::type_error::create(302, "analysis domain must be a string", &json);
    auto parsed = fromRawValue<QevAnalysisDomain>(json.get_ref<const std::string&>());
    if (!parsed) throw nlohmann::json::type_error::create(302, "unknown analysis domain", &json);
    domain = *parsed;
}

nlohmann::json QevDomainScope::toJson() const {
    nlohmann::json json = {
        {"domain", std::string(rawValue(domain))},
        {"enabled", enabled},
        {"targets", targets},
        {"members", members},
        {"triggerOn", triggerOn},
    };
    // An absent count writes no key, which fromJson reads back as nullopt, so a round trip keeps
    // it absent.
    if (everyNStops) json["everyNStops"] = *everyNStops;
    if (everyNCommits) json["everyNCommits"] = *everyNCommits;
    return json;
}

namespace {

// nullopt: present with a wrong type. Inner nullopt: missing or null.
std::optional<std::optional<std::int64_t>> optionalInteger(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    // Example: a missing key or null gives an engaged outer with an empty inner; 3 gives 3; "3" or
    // 3.5 give the outer nullopt.
    if (it == object.end() || it->is_null()) return std::optional<std::int64_t>{};
    if (it->is_number_integer()) return std::optional<std::int64_t>{it->get<std::int64_t>()};
    return std::nullopt;
}

}  // namespace

std::optional<QevDomainScope> QevDomainScope::fromJson(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    auto domainIt = json.find("domain");
    if (domainIt == json.end() || !domainIt->is_string()) return std::nullopt;
    auto domain = fromRawValue<QevAnalysisDomain>(domainIt->get_ref<const std::string&>());
    if (!domain) return std::nullopt;
    auto enabledIt = json.find("enabled");
    if (enabledIt == json.end() || !enabledIt->is_boolean()) return std::nullopt;
    auto targets = JsonMembers::texts(json, "targets");
    auto members = JsonMembers::texts(json, "members");
    auto triggerOn = JsonMembers::texts(json, "triggerOn");
    auto stops = optionalInteger(json, "everyNStops");
    auto commits = optionalInteger(json, "everyNCommits");
    // Any outer failure rejects the whole scope, while missing or null counts are accepted as
    // absent.
    if (!targets || !members || !triggerOn || !stops || !commits) return std::nullopt;
    return QevDomainScope{
        *domain, enabledIt->get<bool>(), std::move(*targets), std::move(*members), std::move(*triggerOn), *stops,
        *commits};
}

}  // namespace qevkit
