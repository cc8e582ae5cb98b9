/*
 * Checks UTF-8 well-formedness in one pass: it skips eight ASCII bytes at a time, otherwise reads
 * the lead byte for the sequence length and the allowed range of the second byte, then requires
 * continuation bytes for the rest.
 */
#include "qevkit/foundation/core/utf8_valid.h"

#include <cstdint>
#include <cstring>

namespace qevkit {

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time: most of what is checked is ASCII.
        if (end - p >= 8) {
            std::uint64_t word;
            // `memcpy` avoids an unaligned load; a word with no high bit set is eight ASCII bytes.
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        // Lone continuation bytes (80..BF), C0, C1 and F5..FF all fall to the final else and fail.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // Narrowed second-byte ranges reject overlong forms (E0, F0), surrogates (ED: ED A0 80
            // would be U+D800) and code points above U+10FFFF (F4).
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // A sequence cut short by the end of the input fails here.
        if (end - p < length) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int i = 2; i < length; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += length;
    }
    return true;
}

}  // namespace qevkit
