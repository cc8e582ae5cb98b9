/*
 * Hashes bytes with SHA-256 through OpenSSL's one-shot EVP digest. The result is either the whole
 * digest as lower-case hex or its first eight bytes as a number.
 */
#include "qevkit/foundation/core/sha256_hex.h"

#include <openssl/evp.h>

#include <functional>

namespace qevkit {

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // On failure the result is an empty string, not hex.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // Each byte gives two digits, high nibble first.
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0f]);
    }
    return out;
}

std::uint64_t sha256Prefix64(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Without a digest (the library refused), a plain hash still keys it.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1 || length < 8)
        return std::hash<std::string_view>{}(bytes);
    std::uint64_t key = 0;
    // Big-endian: the first digest byte becomes the most significant byte of the key.
    for (int i = 0; i < 8; ++i) key = key << 8 | digest[i];
    return key;
}

}  // namespace qevkit
