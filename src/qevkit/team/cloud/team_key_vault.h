#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/team/cloud/keychain_primitives.h"
#include "qevkit/team/cloud/team_cloud_error.h"

namespace qevkit {

// One team key of one key epoch.
struct TeamKeyMaterial {
    std::string endpoint;
    std::string teamId;
    std::int64_t keyEpoch = 0;
    std::string rawKey;  // 32 bytes
    bool operator==(const TeamKeyMaterial&) const = default;

    nlohmann::json toJson() const;
    static std::optional<TeamKeyMaterial> fromJson(const nlohmann::json& json);
};

// Every team key this device holds: one keyring item per endpoint and team
// with one material per epoch, ascending. A save replaces its epoch and
// keeps the others; one lock makes it an atomic read-modify-write.
namespace TeamKeyVault {

inline constexpr std::string_view kService = "com.marquent.vantorel.team-key";
inline constexpr std::string_view kLabel = "Vantorel team key";

struct Keychain {
    std::function<KeychainCopyResult(const std::string& account)> read;
    std::function<std::expected<void, TeamCloudClientError>(const std::string& account, const std::string& bytes)>
        write;

    static Keychain over(const KeychainPrimitives& calls);
};

std::optional<std::string> account(const std::string& endpoint, const std::string& teamId);
std::expected<std::vector<TeamKeyMaterial>, TeamCloudClientError> load(const std::string& endpoint,
                                                                       const std::string& teamId,
                                                                       const Keychain& keychain);
std::expected<void, TeamCloudClientError> save(const TeamKeyMaterial& material, const Keychain& keychain);

}  // namespace TeamKeyVault

}  // namespace qevkit
