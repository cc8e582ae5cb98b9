#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qevkit::AesGcm {

// AES-256-GCM through OpenSSL, the one cipher of the stores that seal on
// disk and of the team cloud's envelopes.
inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kNonceBytes = 12;
inline constexpr std::size_t kTagBytes = 16;

// The ciphertext followed by its tag; none for a key that is not 32 bytes,
// an empty nonce or a failure of OpenSSL.
std::optional<std::string> seal(std::string_view key, std::string_view nonce, std::string_view plaintext,
                                std::string_view associatedData = {});
// The plaintext of a ciphertext followed by its tag; none when the tag does
// not match (a wrong key, nonce or associated data, or altered bytes) or
// the input cannot be one.
std::optional<std::string> open(std::string_view key, std::string_view nonce, std::string_view sealed,
                                std::string_view associatedData = {});

// A box: a fresh random 12-byte nonce, then the ciphertext and its tag.
std::optional<std::string> sealBox(std::string_view key, std::string_view plaintext,
                                   std::string_view associatedData = {});
std::optional<std::string> openBox(std::string_view key, std::string_view box, std::string_view associatedData = {});

}  // namespace qevkit::AesGcm
