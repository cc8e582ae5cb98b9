#pragma once
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/team/cloud/team_key_vault.h"

namespace qevkit {

// The sealed grant that lets the web console read a team's records for one
// opening: per project and key epoch a record key derived from the team
// key, sealed under a key derived from a secret that reaches the console
// page only in its address's fragment, never the service.
namespace ConsoleViewGrant {

inline constexpr std::string_view kViewSalt = "zq.wicker-pane/84";
inline constexpr std::string_view kRecordProjectSalt = "zq.ledger.basket/55";
// HKDF info labels; the console uses the same two.
inline constexpr std::string_view kWrappingLabel = "cvwk";
inline constexpr std::string_view kBindingLabel = "cvbd";

struct Envelope {
    std::int64_t v = 1;
    std::string header;  // base64 of the canonical header bytes
    std::string nonce;
    std::string ciphertext;  // base64 of ciphertext and tag
    bool operator==(const Envelope&) const = default;
    nlohmann::json toJson() const;
};

enum class GrantError { noProjects, noTeamKey, sealFailed };

struct Inputs {
    std::string secret;  // 32 bytes
    std::string teamId;
    std::string deviceId;
    std::string bundleHash;
    std::vector<std::string> projects;
    std::vector<TeamKeyMaterial> teamKeys;
    std::int64_t issuedAt = 0;  // ms since 1970
    std::int64_t lifetimeMs = 300'000;
    std::string nonce;  // 12 bytes
};

std::expected<Envelope, GrantError> make(const Inputs& inputs);
// URL-safe base64 without padding: 43 characters for 32 bytes.
std::string fragmentSecret(std::string_view secret);
std::string wrapKey(std::string_view secret);
std::string bind(std::string_view secret);
std::string projectKey(std::string_view teamKey, std::string_view projectId);
// Sorted keys, no spaces, "/" unescaped.
std::string canonical(const nlohmann::json& value);

}  // namespace ConsoleViewGrant

}  // namespace qevkit
