#include "qevkit/live/byte_search.h"

#include <cstdint>
#include <cstring>

namespace qevkit {

namespace {

using Block = unsigned char __attribute__((vector_size(16)));

// The first position from `i` on where `a` is followed by `b`, or npos.
std::size_t findPair(const unsigned char* p, std::size_t n, std::size_t i, unsigned char a, unsigned char b) {
    for (; i + 65 <= n; i += 64) {
        Block any{};
        for (int k = 0; k < 4; ++k) {
            Block x, y;
            std::memcpy(&x, p + i + 16 * k, 16);
            std::memcpy(&y, p + i + 16 * k + 1, 16);
            any |= reinterpret_cast<Block>((x == a) & (y == b));
        }
        std::uint64_t low, high;
        std::memcpy(&low, &any, 8);
        std::memcpy(&high, reinterpret_cast<const unsigned char*>(&any) + 8, 8);
        if (low | high) break;  // a pair in this block: found below
    }
    for (; i + 1 < n; ++i)
        if (p[i] == a && p[i + 1] == b) return i;
    return std::string_view::npos;
}

}  // namespace

std::size_t findBytes(std::string_view text, std::string_view needle) {
    if (needle.size() < 2) return text.find(needle);
    if (text.size() < needle.size()) return std::string_view::npos;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto a = static_cast<unsigned char>(needle[0]), b = static_cast<unsigned char>(needle[1]);
    // Candidates must leave room for the whole needle.
    const std::size_t last = text.size() - needle.size() + 2;
    for (std::size_t at = 0; (at = findPair(p, last, at, a, b)) != std::string_view::npos; ++at)
        if (std::memcmp(p + at + 2, needle.data() + 2, needle.size() - 2) == 0) return at;
    return std::string_view::npos;
}

}  // namespace qevkit
