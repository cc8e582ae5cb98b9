/*
 * Decodes standard base64 strictly and encodes bytes in the standard and URL-safe alphabets.
 * Decoding reads four characters at a time into a 24-bit group and writes up to three bytes,
 * failing at the first character out of place; encoding packs three bytes into a group and writes
 * four characters, padding a short last group with '='. The URL-safe form takes the standard
 * encoding and rewrites it.
 */
#include "qevkit/foundation/core/base64.h"

#include <algorithm>

namespace qevkit::Base64 {

namespace {

// The 6-bit value of one character of the standard alphabet, or -1 for anything else, including
// '-', '_' and '='.
int base64DigitValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> decodeStrict(std::string_view text) {
    // Empty text passes this check and decodes to an empty string.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = text[i + j];
            if (c == '=') {
                // Padding only in the last group's last one or two places.
                if (i + 4 != text.size() || j < 2) return std::nullopt;
                ++pad;
                v[j] = 0;
                continue;
            }
            // A digit after a '=' in the same group is refused, so "AB=C" fails.
            if (pad > 0) return std::nullopt;
            v[j] = base64DigitValue(c);
            if (v[j] < 0) return std::nullopt;
        }
        // Example: "TWE=" gives 19, 22, 4 and a pad, so the group is 0x4D6100 and the output is
        // "Ma"; v[2] & 3 is 0, so it is accepted.
        const unsigned triple =
            (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
        out.push_back(static_cast<char>((triple >> 16) & 0xff));
        if (pad < 2) out.push_back(static_cast<char>((triple >> 8) & 0xff));
        if (pad < 1) out.push_back(static_cast<char>(triple & 0xff));
        // Bits the padding drops must be zero, as a canonical encoder writes them.
        if (pad == 1 && (v[2] & 0x3) != 0) return std::nullopt;
        if (pad == 2 && (v[1] & 0xf) != 0) return std::nullopt;
    }
    return out;
}

std::string encode(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each started group of three bytes takes four characters: 5 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned triple = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            // The missing bytes of a short last group are zero, so the bits under the padding come
            // out zero, as decodeStrict demands.
            triple = (triple << 8) | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        }
        out.push_back(kAlphabet[(triple >> 18) & 63]);
        out.push_back(kAlphabet[(triple >> 12) & 63]);
        // One byte left (n = 1) ends in "==", two bytes in a single "=".
        out.push_back(n > 1 ? kAlphabet[(triple >> 6) & 63] : '=');
        out.push_back(n > 2 ? kAlphabet[triple & 63] : '=');
    }
    return out;
}

// The padding is stripped before the alphabet is swapped; the rest of the text is the standard
// encoding.
std::string encodeUrlSafeUnpadded(std::string_view bytes) {
    std::string out = encode(bytes);
    while (!out.empty() && out.back() == '=') out.pop_back();
    std::ranges::replace(out, '+', '-');
    std::ranges::replace(out, '/', '_');
    return out;
}

}  // namespace qevkit::Base64
