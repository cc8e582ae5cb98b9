#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qevkit::history {

// djb2 over the bytes: start 5381, each byte h = h * 33 + byte, unsigned
// 64-bit and wrapping.
std::uint64_t djb2(std::string_view bytes);
// The hash in lower-case hexadecimal without leading zeros.
std::string hexOf(std::uint64_t hash);

// A stable identity for lines the tool sends without one: each part cut to
// its first 120 characters (as the user sees them), joined with "|",
// hashed with djb2. "abc" gives "b885c8b".
namespace KestruneStableID {
std::string make(std::initializer_list<std::string_view> parts);
}

}  // namespace qevkit::history
