/*
 * Gives QevConfig its defaults, its domain switch lookup and its JSON coding. defaultConfig builds
 * paths under home and keeps only the watch roots that exist. toJson writes every field but leaves
 * out optional switches that are unset. fromJson reads each key with a reader that fails on a
 * missing key or a wrong type, and the first failure discards the whole result.
 * sharedDomainKeyPaths ties each domain word to its switch, and every code path that handles
 * domain switches walks it in the same order.
 */
#include "qevkit/review/config/qev_config.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

namespace qevkit {

namespace {

using json = nlohmann::json;

// Trailing slashes are trimmed but a lone root slash is kept. So "/home/u//" with "x" gives
// "/home/u/x", "/" gives "/x", and an empty folder also gives "/x".
std::string joined(const std::string& folder, const std::string& relative) {
    std::string out = folder;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    if (out != "/") out += '/';
    return out + relative;
}

// Uses the error_code overload, so a path that cannot be checked counts as missing instead of
// throwing.
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Field readers for decoding: each answers false when the key is missing or
// holds another type.
bool readBool(const json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

bool readString(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Any JSON number is accepted, integers included, and converted to double.
bool readDouble(const json& j, const char* key, double& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<double>();
    return true;
}

// A whole number that fits 64 bits; 5.0 counts, 5.5 does not.
bool readInt(const json& j, const char* key, std::int64_t& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    // Unsigned values above the int64 maximum are refused rather than wrapped.
    if (it->is_number_unsigned()) {
        auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (it->is_number_integer()) {
        out = it->get<std::int64_t>();
        return true;
    }
    if (it->is_number_float()) {
        double d = it->get<double>();
        // Floats must be finite and whole, and the ±9.2e18 bounds keep them inside the int64 range
        // (maximum about 9.22e18), so the cast is defined. 5.0 gives 5, while 5.5, 1e19 and NaN
        // fail.
        if (!std::isfinite(d) || std::trunc(d) != d || d < -9.2e18 || d > 9.2e18) return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    return false;
}

// All or nothing: one non-string element fails the read and leaves out unchanged; an empty array
// gives an empty list.
bool readStrings(const json& j, const char* key, std::vector<std::string>& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return false;
    std::vector<std::string> list;
    for (const json& item : *it) {
        if (!item.is_string()) return false;
        list.push_back(item.get<std::string>());
    }
    out = std::move(list);
    return true;
}

// Missing or null is absent; any other non-boolean fails.
bool readOptionalBool(const json& j, const char* key, std::optional<bool>& out) {
    auto it = j.find(key);
    // Absent here means nullopt, not the default true the field starts with; notifyEnabled and
    // notifyIncludeCleanEffective both read nullopt as true.
    if (it == j.end() || it->is_null()) {
        out.reset();
        return true;
    }
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

}  // namespace

// Each entry pairs a domain word with a pointer to its switch member; the array order is the
// iteration order every walker of this table shares.
const std::array<QevConfig::SharedDomain, 7> QevConfig::sharedDomainKeyPaths = {{
    {"code", &QevConfig::notifyDomainCode},
    {"docs", &QevConfig::notifyDomainDocs},
    {"ci-cd", &QevConfig::notifyDomainCICD},
    {"api", &QevConfig::notifyDomainAPI},
    {"db", &QevConfig::notifyDomainDB},
    {"security", &QevConfig::notifyDomainSecurity},
    {"infra", &QevConfig::notifyDomainInfra},
}};

QevConfig QevConfig::defaultConfig(const std::string& home) {
    QevConfig config;

    // The tool root is set whether or not that folder exists; only the watch roots are checked.
    const std::string toolCandidate = joined(home, "tessary/oxtrel/tools/qev-auto");
    config.toolRoot = toolCandidate;

    std::vector<std::string> roots;
    for (const char* relative : {"tessary/oxtrel", "vantorel"}) {
        std::string candidate = joined(home, relative);
        if (exists(candidate)) roots.push_back(std::move(candidate));
    }
    // Sorting makes the watch-root order independent of the order the candidates are listed in.
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    config.watchRoots = std::move(roots);
    return config;
}

bool QevConfig::notifyEnabled(std::string_view domain) const {
    for (const SharedDomain& d : sharedDomainKeyPaths) {
        // The match is exact and case-sensitive. An unset switch and a word not in the table both
        // count as enabled, so "Code" notifies even when the code switch is false.
        if (domain == d.key) return (this->*d.field).value_or(true);
    }
    return true;
}

json QevConfig::toJson() const {
    json j = json::object();
    j["enabled"] = enabled;
    j["toolRoot"] = toolRoot;
    j["watchRoots"] = watchRoots;
    j["heartbeatSeconds"] = heartbeatSeconds;
    j["researchMode"] = researchMode;
    j["autoPushHighToAlerts"] = autoPushHighToAlerts;
    j["desktopNotifications"] = desktopNotifications;
    j["notifyMinSeverity"] = notifyMinSeverity;
    // Optional switches are written only when set, so an unset one round-trips through fromJson as
    // a missing key and reads back as nullopt.
    if (notifyIncludeClean) j["notifyIncludeClean"] = *notifyIncludeClean;
    j["sessionInjectEnabled"] = sessionInjectEnabled;
    if (notifyDomainCode) j["notifyDomainCode"] = *notifyDomainCode;
    if (notifyDomainDocs) j["notifyDomainDocs"] = *notifyDomainDocs;
    if (notifyDomainCICD) j["notifyDomainCICD"] = *notifyDomainCICD;
    if (notifyDomainAPI) j["notifyDomainAPI"] = *notifyDomainAPI;
    if (notifyDomainDB) j["notifyDomainDB"] = *notifyDomainDB;
    if (notifyDomainSecurity) j["notifyDomainSecurity"] = *notifyDomainSecurity;
    if (notifyDomainInfra) j["notifyDomainInfra"] = *notifyDomainInfra;
    j["providerDefault"] = providerDefault;
    j["modelLastWork"] = modelLastWork;
    j["modelLastCommit"] = modelLastCommit;
    j["modelLastWave"] = modelLastWave;
    j["openRouterKeyEnv"] = openRouterKeyEnv;
    j["ollamaBaseUrl"] = ollamaBaseUrl;
    j["scopeLastWork"] = scopeLastWork;
    j["scopeLastCommit"] = scopeLastCommit;
    j["scopeLastWave"] = scopeLastWave;
    j["everyNStops"] = everyNStops;
    j["everyNCommits"] = everyNCommits;
    j["minMinutesBetweenCommits"] = minMinutesBetweenCommits;
    return j;
}

std::optional<QevConfig> QevConfig::fromJson(const json& j) {
    if (!j.is_object()) return std::nullopt;
    QevConfig c;
    // The && chain stops at the first missing or mistyped key. Fields read before it are thrown
    // away with c, so a caller never gets a half-decoded config.
    const bool ok =
        readBool(j, "enabled", c.enabled) && readString(j, "toolRoot", c.toolRoot) &&
        readStrings(j, "watchRoots", c.watchRoots) && readDouble(j, "heartbeatSeconds", c.heartbeatSeconds) &&
        readBool(j, "researchMode", c.researchMode) && readBool(j, "autoPushHighToAlerts", c.autoPushHighToAlerts) &&
        readBool(j, "desktopNotifications", c.desktopNotifications) &&
        readString(j, "notifyMinSeverity", c.notifyMinSeverity) &&
        readOptionalBool(j, "notifyIncludeClean", c.notifyIncludeClean) &&
        readBool(j, "sessionInjectEnabled", c.sessionInjectEnabled) &&
        readOptionalBool(j, "notifyDomainCode", c.notifyDomainCode) &&
        readOptionalBool(j, "notifyDomainDocs", c.notifyDomainDocs) &&
        readOptionalBool(j, "notifyDomainCICD", c.notifyDomainCICD) &&
        readOptionalBool(j, "notifyDomainAPI", c.notifyDomainAPI) &&
        readOptionalBool(j, "notifyDomainDB", c.notifyDomainDB) &&
        readOptionalBool(j, "notifyDomainSecurity", c.notifyDomainSecurity) &&
        readOptionalBool(j, "notifyDomainInfra", c.notifyDomainInfra) &&
        readString(j, "providerDefault", c.providerDefault) && readString(j, "modelLastWork", c.modelLastWork) &&
        readString(j, "modelLastCommit", c.modelLastCommit) && readString(j, "modelLastWave", c.modelLastWave) &&
        readString(j, "openRouterKeyEnv", c.openRouterKeyEnv) && readString(j, "ollamaBaseUrl", c.ollamaBaseUrl) &&
        readBool(j, "scopeLastWork", c.scopeLastWork) && readBool(j, "scopeLastCommit", c.scopeLastCommit) &&
        readBool(j, "scopeLastWave", c.scopeLastWave) && readInt(j, "everyNStops", c.everyNStops) &&
        readInt(j, "everyNCommits", c.everyNCommits) &&
        readInt(j, "minMinutesBetweenCommits", c.minMinutesBetweenCommits);
    if (!ok) return std::nullopt;
    return c;
}

}  // namespace qevkit
