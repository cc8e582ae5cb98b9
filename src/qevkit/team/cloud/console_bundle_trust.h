#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qevkit {

// Checks the web console's bundle as the team cloud serves it: a manifest
// signed with the update key lists every file with its SHA-256, and every
// file is fetched and compared. Only a bundle that passes yields the hash a
// view grant names.
namespace ConsoleBundleTrust {

// Put before the manifest bytes when the signature is checked; whoever
// signs console bundles uses the same label.
inline constexpr std::string_view kDomain = "vantorel-console-v1\n";

struct Verified {
    std::string bundleHash;  // SHA-256 of the manifest bytes, hex
    bool operator==(const Verified&) const = default;
};

struct Refusal {
    enum class Kind {
        noTrustAnchor,
        manifestUnavailable,
        malformedManifest,
        badSignature,
        fileUnavailable,
        digestMismatch
    };
    Kind kind;
    std::string path;  // for the two file kinds
    bool operator==(const Refusal&) const = default;
};

// A path's bytes, none when it could not be fetched.
using Fetch = std::function<std::optional<std::string>(const std::string& path)>;
// The updater's Ed25519 check (signed bytes, base64 signature, base64 key),
// handed down so the kit knows nothing of the updater.
using SignatureCheck =
    std::function<bool(std::string_view data, std::string_view base64Signature, std::string_view base64PublicKey)>;

std::expected<Verified, Refusal> verify(const Fetch& fetch, std::string_view base64PublicKey,
                                        const SignatureCheck& check);
bool isSafePath(std::string_view path);

}  // namespace ConsoleBundleTrust

}  // namespace qevkit
