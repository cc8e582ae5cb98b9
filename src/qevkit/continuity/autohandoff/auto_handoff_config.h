#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace qevkit {

class Defaults;

// The user's settings for automatic handoffs, kept in the defaults under
// "autoHandoffConfig.v1" as one object of exactly these nine members.
struct AutoHandoffConfig {
    static constexpr const char* kDefaultsKey = "autoHandoffConfig.v1";

    bool autoEnabled = true;
    double minIntervalSeconds = 60;
    bool writeOnQuit = true;
    bool writeOnActiveChange = true;
    bool writeOnCollisionChange = true;
    bool writePerProject = true;
    bool showCrashRecoveryBanner = true;
    bool includeKestruneSnippet = true;
    std::int64_t maxDirtyPaths = 24;

    bool operator==(const AutoHandoffConfig&) const = default;

    nlohmann::json toJson() const;
    // All nine members with their types, else none.
    static std::optional<AutoHandoffConfig> fromJson(const nlohmann::json& value);
    // The stored settings (an object, or a text holding one), else the defaults.
    static AutoHandoffConfig load(const Defaults& defaults);
    void save(Defaults& defaults) const;
};

}  // namespace qevkit
