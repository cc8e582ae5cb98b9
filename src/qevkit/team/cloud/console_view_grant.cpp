/*
 * Builds the console view grant. The secret yields a wrapping key and a binding tag through HKDF,
 * and each team key yields one record key per project. make assembles a canonical header and a
 * keys list, seals the list under the wrapping key with the caller's nonce, and base64-encodes the
 * parts into an Envelope.
 */
#include "qevkit/team/cloud/console_view_grant.h"

#include <algorithm>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/team/cloud/team_crypto.h"

namespace qevkit::ConsoleViewGrant {

nlohmann::json Envelope::toJson() const {
    return {{"v", v}, {"header", header}, {"nonce", nonce}, {"ciphertext", ciphertext}};
}

// dump() with no indent writes no spaces and keeps object members in sorted order.
std::string canonical(const nlohmann::json& value) { return value.dump(); }

std::string fragmentSecret(std::string_view secret) { return Base64::encodeUrlSafeUnpadded(secret); }

std::string wrapKey(std::string_view secret) {
    // An HKDF failure yields an empty string rather than an error.
    return TeamCrypto::hkdf(secret, kViewSalt, kWrappingLabel, 32).value_or(std::string{});
}

std::string bind(std::string_view secret) {
    static constexpr char hex[] = "0123456789abcdef";
    const std::string bytes = TeamCrypto::hkdf(secret, kViewSalt, kBindingLabel, 16).value_or(std::string{});
    std::string out;
    // Two hex digits per byte, high nibble first: 0xA3 gives "a3", so the 16 bytes become 32
    // characters.
    for (const unsigned char c : bytes) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

std::string projectKey(std::string_view teamKey, std::string_view projectId) {
    return TeamCrypto::hkdf(teamKey, kRecordProjectSalt, projectId, 32).value_or(std::string{});
}

std::expected<Envelope, GrantError> make(const Inputs& in) {
    std::vector<std::string> projects = in.projects;
    std::ranges::sort(projects);
    // Sorting and deduplicating turn {"b","a","b"} into {"a","b"} for both the header and the key
    // list.
    projects.erase(std::unique(projects.begin(), projects.end()), projects.end());
    if (projects.empty()) return std::unexpected(GrantError::noProjects);
    if (in.teamKeys.empty()) return std::unexpected(GrantError::noTeamKey);
    const nlohmann::json header{{"v", 1},
                                {"purpose", "console-view"},
                                {"teamId", in.teamId},
                                {"deviceId", in.deviceId},
                                {"bind", ConsoleViewGrant::bind(in.secret)},
                                {"bundle", in.bundleHash},
                                {"projects", projects},
                                {"issuedAt", in.issuedAt},
                                {"expiresAt", in.issuedAt + in.lifetimeMs}};
    std::vector<TeamKeyMaterial> keys = in.teamKeys;
    // Stable sort keeps equal epochs in input order; the loops below are project-major, so 2
    // projects and 3 keys give 6 entries.
    std::ranges::stable_sort(keys, {}, &TeamKeyMaterial::keyEpoch);
    nlohmann::json granted = nlohmann::json::array();
    for (const auto& project : projects)
        for (const auto& key : keys)
            granted.push_back({{"epoch", key.keyEpoch},
                               {"key", Base64::encode(projectKey(key.rawKey, project))},
                               {"projectId", project}});
    std::string headerBytes;
    std::string plaintext;
    // dump() throws on strings that are not valid UTF-8, such as a malformed project id; that
    // becomes sealFailed.
    try {
        headerBytes = canonical(header);
        plaintext = canonical(nlohmann::json{{"keys", granted}});
    } catch (const nlohmann::json::exception&) {
        return std::unexpected(GrantError::sealFailed);
    }
    const auto sealed = TeamCrypto::sealWithNonce(plaintext, wrapKey(in.secret), in.nonce, headerBytes);
    if (!sealed) return std::unexpected(GrantError::sealFailed);
    return Envelope{1, Base64::encode(headerBytes), Base64::encode(in.nonce), Base64::encode(*sealed)};
}

}  // namespace qevkit::ConsoleViewGrant
