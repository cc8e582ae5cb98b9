/*
 * Finds the earliest occurrence of any of several needles. Up to four needles of two or more bytes
 * are searched together: `skipQuietBlocks` compares 16-byte vectors of text against broadcast
 * copies of each needle's first and second bytes, passing over 64-byte stretches where no leading
 * pair appears. `findAny` then checks the flagged stretch byte by byte, confirming each pair with
 * a full memcmp. Shorter needles, and any beyond the fourth, go through `string_view::find`, and
 * their best position caps how far the vector scan runs.
 */
#include "qevkit/live/readers/byte_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace qevkit {

namespace {

using Block = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t kMostNeedles = 4;

// The two 8-byte halves are ORed, so the result is true when any lane of the vector is nonzero.
bool anyByte(Block block) {
    std::uint64_t low, high;
    std::memcpy(&low, &block, 8);
    std::memcpy(&high, reinterpret_cast<const unsigned char*>(&block) + 8, 8);
    return (low | high) != 0;
}

Block filled(char c) {
    Block b;
    std::memset(&b, static_cast<unsigned char>(c), sizeof b);
    return b;
}

// From `i` on, the start of the first 64-byte block (or of the short rest
// before `n`) in which some needle's first two bytes occur.
template <std::size_t Count>
std::size_t skipQuietBlocks(const unsigned char* p, std::size_t n, std::size_t i,
                            const std::array<std::string_view, kMostNeedles>& needles) {
    std::array<Block, Count> first, second;
    for (std::size_t j = 0; j < Count; ++j) {
        first[j] = filled(needles[j][0]);
        second[j] = filled(needles[j][1]);
    }
    // Each block reads bytes i through i+64, because the second load starts one byte later, so 65
    // bytes must remain. A shorter tail is left to the byte loop in findAny.
    for (; i + 65 <= n; i += 64) {
        Block hits{};
        for (std::size_t k = 0; k < 4; ++k) {
            Block x, y;
            std::memcpy(&x, p + i + 16 * k, 16);
            // y is x moved on by one byte, so a lane where x matches a first byte and y matches a
            // second byte marks a position where a needle's leading pair starts.
            std::memcpy(&y, p + i + 16 * k + 1, 16);
            // Each comparison yields all-ones lanes where the bytes are equal. ANDing the two
            // comparisons and ORing across the needles collects the candidate positions of all
            // needles.
            for (std::size_t j = 0; j < Count; ++j) hits |= reinterpret_cast<Block>((x == first[j]) & (y == second[j]));
        }
        if (anyByte(hits)) break;
    }
    // The result is either the start of the first block with a candidate or the first position
    // with fewer than 65 bytes left.
    return i;
}

}  // namespace

std::size_t findAny(std::string_view text, std::initializer_list<std::string_view> needles, std::size_t from) {
    std::array<std::string_view, kMostNeedles> pairs{};
    std::size_t count = 0;
    std::size_t best = std::string_view::npos;
    for (auto needle : needles) {
        // A needle of one byte, an empty needle, or a fifth or later needle gets an ordinary find.
        // Its position becomes the bound that the pair scan has to beat.
        if (needle.size() >= 2 && count < kMostNeedles)
            pairs[count++] = needle;
        else
            best = std::min(best, text.find(needle, from));
    }
    if (count == 0) return best;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    // Example: if a short needle was found at 10, then n is 11 and only starts 0 to 9 are tried. A
    // tie at 10 keeps best.
    const std::size_t n = std::min(text.size(), best == std::string_view::npos ? text.size() : best + 1);
    std::size_t i = from;
    // Each round skips quiet blocks, then examines up to 64 start positions. When none of them is
    // a full match, the next round resumes from where the byte loop stopped.
    while (i + 1 < n) {
        switch (count) {
            case 1: i = skipQuietBlocks<1>(p, n, i, pairs); break;
            case 2: i = skipQuietBlocks<2>(p, n, i, pairs); break;
            case 3: i = skipQuietBlocks<3>(p, n, i, pairs); break;
            default: i = skipQuietBlocks<4>(p, n, i, pairs); break;
        }
        // The block with a candidate (or the short rest), byte by byte.
        const std::size_t stop = std::min(n, i + 65);
        // Positions i to i+63 are examined, each of which has its second byte below stop.
        for (; i + 1 < stop; ++i)
            for (std::size_t j = 0; j < count; ++j) {
                auto needle = pairs[j];
                bool pair =
                    p[i] == static_cast<unsigned char>(needle[0]) && p[i + 1] == static_cast<unsigned char>(needle[1]);
                // The length check is made against the whole text, not n, so a long needle that
                // starts before best may run past n but never past the end of the text.
                if (pair && text.size() - i >= needle.size() && std::memcmp(p + i, needle.data(), needle.size()) == 0)
                    return i;
            }
    }
    // Reached when no long needle matched. The result is then the short needles' position, or
    // npos.
    return best;
}

}  // namespace qevkit
