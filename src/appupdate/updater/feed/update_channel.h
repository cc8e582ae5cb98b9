#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace appupdate {

// Where this build's updates come from and how they are trusted, read once
// from the build's information entries. Reading never fails: an unusable
// channel carries its problem.
struct UpdateChannel {
    enum class Problem { noFeed, insecureFeed, noPublicKey, malformedPublicKey };

    std::optional<std::string> feedUrl;
    std::string publicKey;
    bool automaticChecksAllowed = true;
    double checkInterval = 86400;
    std::optional<Problem> problem;
    bool operator==(const UpdateChannel&) const = default;

    static constexpr const char* feedKey = "SUFeedURL";
    static constexpr const char* publicKeyKey = "SUPublicEDKey";
    static constexpr const char* automaticChecksKey = "SUEnableAutomaticChecks";
    static constexpr const char* intervalKey = "SUScheduledCheckInterval";
    static constexpr double defaultInterval = 86400;
    static constexpr double minimumInterval = 60;

    static UpdateChannel read(const nlohmann::json& info);
    // Lenient readers of an entry (a null json is a missing entry).
    static bool boolean(const nlohmann::json* value);
    static double interval(const nlohmann::json* value);
};

}  // namespace appupdate
