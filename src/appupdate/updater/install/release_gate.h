#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "appupdate/updater/install/gate_refusal.h"

namespace appupdate {

// The facts an install's manifest names, read without judging them.
struct ReleaseFacts {
    std::string identifier;
    std::string teamId;
    std::string version;
    std::string build;
};

// Proves a copy of the application ours: its `share/vantorel/release.json`
// names the identifier, the update key's id (as the team id), the version,
// the build and every file's SHA-256 (links by their target), and carries the
// update key's Ed25519 signature over a domain label and the manifest's
// compact JSON. The copy must hold exactly the files listed.
class ReleaseGate {
public:
    static constexpr std::string_view manifestPath = "share/vantorel/release.json";
    static constexpr std::string_view signatureDomain = "vantorel-release-manifest/1\n";

    explicit ReleaseGate(std::string base64PublicKey);

    // The id of an update key: the first 16 hexadecimal digits of the SHA-256
    // of its 32 raw bytes; empty when the key is unreadable.
    static std::string keyIdOf(std::string_view base64PublicKey);
    // The bytes the signature covers.
    static std::string signedBytesOf(const nlohmann::json& manifest);
    // The manifest's facts, unverified; none without a readable manifest.
    static std::optional<ReleaseFacts> factsOf(const std::string& appPath);

    std::expected<void, GateRefusal> check(const std::string& appPath, const std::string& identifier,
                                           const std::string& teamId) const;
    // The key id of the install at `appPath` when its manifest verifies under
    // this gate's key; none for a development build without one.
    std::optional<std::string> runningTeamId(const std::string& appPath) const;

private:
    std::string publicKey_;
};

}  // namespace appupdate
