#pragma once
#include <expected>
#include <string>
#include <string_view>

namespace qevkit {

// The team's cryptography. A team key (32 bytes) reaches a device only
// wrapped to its P-256 public key: an ephemeral key pair, ECDH, HKDF-SHA256
// and AES-256-GCM, laid out as ephemeral key (64, raw X then Y), nonce (12),
// ciphertext, tag (16). Team payloads are sealed with AES-256-GCM under the
// team key, the tag after the ciphertext. Public keys are 64 raw bytes,
// private keys 32-byte scalars. Stateless; any thread.
namespace TeamCrypto {

inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kPublicKeyBytes = 64;
inline constexpr std::size_t kNonceBytes = 12;
inline constexpr std::size_t kTagBytes = 16;
inline constexpr std::string_view kWrappingSalt = "fennel-harbor-lamps-wk-v9";
// Names the wrapping scheme; every device of a team must use the same.
inline constexpr std::string_view kWrappingInfo = "vantorel-teamkey-1";

enum class Error {
    invalidEnvelope,  // too short to hold its fixed parts
    invalidKey,       // a team key that is not 32 bytes
    decryptFailed,    // authentication or decryption failed
    invalidPoint,     // a public key that is not a point of the curve
    cipherFailed,     // the library refused an operation that should not fail
};

struct Sealed {
    std::string ciphertext;  // with the tag
    std::string nonce;
};

struct KeyPair {
    std::string privateKey;  // 32-byte scalar
    std::string publicKey;   // 64 bytes, X then Y
};

std::expected<std::string, Error> wrap(std::string_view teamKey, std::string_view devicePublicKey);
std::expected<std::string, Error> unwrap(std::string_view wrapped, std::string_view devicePrivateKey);
std::expected<Sealed, Error> seal(std::string_view plaintext, std::string_view key);
std::expected<std::string, Error> open(std::string_view ciphertext, std::string_view nonce, std::string_view key);
// 32 bytes from the system's secure random source; empty only when that
// source fails.
std::string randomKeyData();
std::expected<KeyPair, Error> newKeyPair();
// The public half of a private scalar; none when the scalar is not one.
std::expected<std::string, Error> publicKeyOf(std::string_view privateKey);
// Whether 64 raw bytes are a point of the curve.
bool isValidPublicKey(std::string_view publicKey);

// The ECDH shared secret (X of the shared point) and the wrapping key made
// from it: the two halves of a wrap, public for the benchmarks.
std::expected<std::string, Error> sharedSecret(std::string_view privateKey, std::string_view peerPublicKey);
std::expected<std::string, Error> wrappingKey(std::string_view sharedSecret);

// HKDF-SHA256 (extract then expand) of `length` bytes.
std::expected<std::string, Error> hkdf(std::string_view key, std::string_view salt, std::string_view info,
                                       std::size_t length);
// AES-256-GCM under a given nonce with associated data: ciphertext then tag.
std::expected<std::string, Error> sealWithNonce(std::string_view plaintext, std::string_view key,
                                                std::string_view nonce, std::string_view associatedData);

}  // namespace TeamCrypto

}  // namespace qevkit
