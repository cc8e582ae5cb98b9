#include "qevkit/foundation/core/utf8_repair.h"

#include <cstdint>
#include <cstring>

namespace qevkit {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// How long a sequence starting with `lead` is, and the allowed range of its
// second byte (later bytes are always 80..BF); 0 for a byte that cannot lead.
struct LeadRule {
    int length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

LeadRule ruleFor(unsigned char lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};  // nothing past U+10FFFF
    return {0, 0, 0};
}

// The number of bytes from `i` that form one well-formed sequence, or, as a
// negative number, the length of the maximal ill-formed subpart there.
long sequenceAt(std::string_view s, std::size_t i) {
    const LeadRule rule = ruleFor(static_cast<unsigned char>(s[i]));
    if (rule.length == 0) return -1;
    for (int k = 1; k < rule.length; ++k) {
        if (i + k >= s.size()) return -k;
        const auto b = static_cast<unsigned char>(s[i + k]);
        const unsigned char low = k == 1 ? rule.secondLow : 0x80;
        const unsigned char high = k == 1 ? rule.secondHigh : 0xBF;
        if (b < low || b > high) return -k;
    }
    return rule.length;
}

// The end of the run of ASCII bytes that starts at `i`, eight at a time:
// transcripts and tool output are mostly ASCII.
std::size_t asciiRunEnd(std::string_view s, std::size_t i) {
    while (s.size() - i >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080ULL) break;
        i += 8;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

}  // namespace

std::string repairedUtf8(std::string_view bytes) {
    std::string out;
    std::size_t i = 0;
    // Copy the valid stretch in one go; most output is valid.
    std::size_t copiedUpTo = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            i = asciiRunEnd(bytes, i);
            continue;
        }
        const long n = sequenceAt(bytes, i);
        if (n > 0) {
            i += static_cast<std::size_t>(n);
            continue;
        }
        if (out.empty()) out.reserve(bytes.size() + 16);
        out.append(bytes.substr(copiedUpTo, i - copiedUpTo));
        out.append(kReplacement);
        i += static_cast<std::size_t>(-n);
        copiedUpTo = i;
    }
    if (copiedUpTo == 0) return std::string(bytes);
    out.append(bytes.substr(copiedUpTo));
    return out;
}

}  // namespace qevkit
