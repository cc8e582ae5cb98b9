#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qevkit {

struct SharedSettingsValues;

// The user's configuration of the review pipeline: whether reviews are on by
// default, where the worker lives, which folders are watched and how
// findings notify. A plain value; the store keeps it in the user defaults
// and lays the shared settings file over it.
struct QevConfig {
    bool enabled = true;
    std::string toolRoot;
    std::vector<std::string> watchRoots;
    double heartbeatSeconds = 15.0;
    bool researchMode = false;
    bool autoPushHighToAlerts = true;
    bool desktopNotifications = true;
    std::string notifyMinSeverity = "MED";
    std::optional<bool> notifyIncludeClean = true;
    bool sessionInjectEnabled = true;
    std::optional<bool> notifyDomainCode = true;
    std::optional<bool> notifyDomainDocs = true;
    std::optional<bool> notifyDomainCICD = true;
    std::optional<bool> notifyDomainAPI = true;
    std::optional<bool> notifyDomainDB = true;
    std::optional<bool> notifyDomainSecurity = true;
    std::optional<bool> notifyDomainInfra = true;
    std::string providerDefault = "openrouter";
    std::string modelLastWork = "deepseek/deepseek-v4-flash";
    std::string modelLastCommit = "deepseek/deepseek-v4-flash";
    std::string modelLastWave = "deepseek/deepseek-v4-pro";
    std::string openRouterKeyEnv = "OPENROUTER_API_KEY";
    std::string ollamaBaseUrl = "http://localhost:11434/v1";
    bool scopeLastWork = true;
    bool scopeLastCommit = true;
    bool scopeLastWave = true;
    std::int64_t everyNStops = 1;
    std::int64_t everyNCommits = 1;
    std::int64_t minMinutesBetweenCommits = 0;

    bool operator==(const QevConfig&) const = default;

    // The configuration used when nothing is stored: the worker and the
    // watched folders are looked for under `home` (existence checks only).
    static QevConfig defaultConfig(const std::string& home);

    // Whether findings of a domain ("code", "docs", "ci-cd", "api", "db",
    // "security", "infra"; exact case) notify. Unknown words and absent
    // switches notify.
    bool notifyEnabled(std::string_view domain) const;
    bool notifyIncludeCleanEffective() const { return notifyIncludeClean.value_or(true); }

    // The analysis domains the shared settings file carries, with the switch
    // each stands for, in this order.
    struct SharedDomain {
        const char* key;
        std::optional<bool> QevConfig::*field;
    };
    static const std::array<SharedDomain, 7> sharedDomainKeyPaths;

    // A copy with the shared settings file's values laid over it: the fields
    // the values set replace these, nothing else changes.
    QevConfig applying(const SharedSettingsValues& values) const;

    // The fixed JSON coding: all 29 field names as keys; absent optional
    // switches are left out.
    nlohmann::json toJson() const;
    // Every non-optional key must be present with the right type; the
    // optional switches may be missing or null. Unknown keys are ignored.
    static std::optional<QevConfig> fromJson(const nlohmann::json& json);
};

}  // namespace qevkit
