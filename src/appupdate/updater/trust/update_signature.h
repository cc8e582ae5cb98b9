#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace appupdate {

// Why an Ed25519 signature check failed.
struct UpdateSignatureError {
    enum class Kind {
        publicKeyWrongLength,  // count: decoded key bytes
        signatureWrongLength,  // count: decoded signature bytes
        lengthMismatch,        // expected, actual (-1: size unreadable)
        unreadablePayload,     // text: the system's reason
        missingPublicKey,
        missingSignature,
        malformedPublicKey,
        malformedSignature,
        signatureMismatch,
    };
    Kind kind;
    std::int64_t expected = 0;  // the count for the two wrong-length kinds
    std::int64_t actual = 0;
    std::string text;
    bool operator==(const UpdateSignatureError&) const = default;

    static UpdateSignatureError of(Kind k) { return {k, 0, 0, {}}; }
};

// Ed25519 over bytes or a whole file, with the public half of the update key
// as base64 text. Nothing here throws or logs.
namespace UpdateSignature {

inline constexpr std::size_t publicKeyByteCount = 32;
inline constexpr std::size_t signatureByteCount = 64;

using Result = std::expected<void, UpdateSignatureError>;

Result verify(std::string_view data, std::string_view base64Signature, std::string_view base64PublicKey);

// Size first (when an expected length above 0 is given, by the file's
// attributes), then the whole file memory-mapped and checked.
Result verifyFile(const std::string& path, std::string_view base64Signature, std::string_view base64PublicKey,
                  std::optional<std::int64_t> expectedLength);

// Standard base64 with padding, nothing ignored; none when anything is off.
std::optional<std::string> decodeBase64Strict(std::string_view text);
std::string encodeBase64(std::string_view bytes);

}  // namespace UpdateSignature

}  // namespace appupdate
