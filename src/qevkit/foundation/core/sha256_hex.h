#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qevkit {

// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// The first eight bytes of the SHA-256 digest of `bytes`, as a number: a
// short key that no one can write a text to match, as they could for a
// plain hash.
std::uint64_t sha256Prefix64(std::string_view bytes);

}  // namespace qevkit
