#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ivuoutbound {

// RFC 7636 with S256: the challenge is the base64url (no padding) of the
// verifier's SHA-256 digest.
struct ZephraAIPKCE {
    std::string verifier;
    std::string challenge;
    explicit ZephraAIPKCE(std::string v) : verifier(std::move(v)), challenge(challengeFor(verifier)) {}
    static std::string challengeFor(std::string_view verifier);
    bool operator==(const ZephraAIPKCE&) const = default;
};

namespace ZephraAISignInBytes {
// OpenSSL's comparison without an early exit, once the lengths agree.
bool constantTimeEqual(std::string_view a, std::string_view b);
// The system's secure random generator; none when it fails.
std::optional<std::string> secureRandom(std::size_t count);
}  // namespace ZephraAISignInBytes

using ZephraAIRandom = std::function<std::optional<std::string>(std::size_t)>;

}  // namespace ivuoutbound
