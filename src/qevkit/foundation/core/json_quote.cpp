#include "qevkit/foundation/core/json_quote.h"

#include <cstdint>
#include <cstring>

namespace qevkit::JsonQuote {

namespace {

bool needsEscape(char c, bool escapeSolidus) {
    return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\' || (escapeSolidus && c == '/');
}

// Where the run of bytes from `at` that need no escape ends: sixteen bytes
// at a time with the compiler's vector types, then one at a time.
std::size_t plainRunEnd(std::string_view text, std::size_t at, bool escapeSolidus) {
    using Block = unsigned char __attribute__((vector_size(16)));
    const Block solidus = escapeSolidus ? Block{} + '/' : Block{} + '"';
    for (; at + 16 <= text.size(); at += 16) {
        Block c;
        std::memcpy(&c, text.data() + at, 16);
        const auto escaped = (c < 0x20) | (c == '"') | (c == '\\') | (c == solidus);
        std::uint64_t halves[2];
        std::memcpy(halves, &escaped, 16);
        // The vector's bytes in memory order: the lowest set byte is the first.
        if (halves[0]) return at + static_cast<std::size_t>(__builtin_ctzll(halves[0]) / 8);
        if (halves[1]) return at + 8 + static_cast<std::size_t>(__builtin_ctzll(halves[1]) / 8);
    }
    while (at < text.size() && !needsEscape(text[at], escapeSolidus)) ++at;
    return at;
}

void appendEscape(std::string& out, char c) {
    static constexpr char kQuoteHex[] = "0123456789abcdef";
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '/': out += "\\/"; return;
        default: {
            const auto u = static_cast<unsigned char>(c);
            const char escape[] = {'\\', 'u', '0', '0', kQuoteHex[u >> 4], kQuoteHex[u & 0xF]};
            out.append(escape, sizeof escape);
        }
    }
}

}  // namespace

void append(std::string& out, std::string_view text, Solidus solidus) {
    const bool escapeSolidus = solidus == Solidus::escaped;
    out += '"';
    // Runs of bytes that need no escape are copied whole.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = plainRunEnd(text, at, escapeSolidus);
        out.append(text, at, end - at);
        if (end == text.size()) break;
        appendEscape(out, text[end]);
        at = end + 1;
    }
    out += '"';
}

}  // namespace qevkit::JsonQuote
