/*
 * Supplies the byte-level pieces of the PKCE sign-in through OpenSSL: a length-checked
 * constant-time compare, a secure random fill, and the S256 challenge derived from a verifier.
 */
#include "ivuoutbound/providers/signin/zephra_ai_pkce.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "qevkit/foundation/core/base64.h"

namespace ivuoutbound {

bool ZephraAISignInBytes::constantTimeEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string> ZephraAISignInBytes::secureRandom(std::size_t count) {
    std::string bytes(count, '\0');
    // RAND_bytes answers 1 on success; any other answer yields no bytes at all rather than a
    // partly filled buffer.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) return std::nullopt;
    return bytes;
}

std::string ZephraAIPKCE::challengeFor(std::string_view verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return qevkit::Base64::encodeUrlSafeUnpadded(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace ivuoutbound
