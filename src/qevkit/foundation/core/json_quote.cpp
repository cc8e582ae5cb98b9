#include "qevkit/foundation/core/json_quote.h"

#include <algorithm>

namespace qevkit::JsonQuote {

void append(std::string& out, std::string_view text, Solidus solidus) {
    static constexpr char kQuoteHex[] = "0123456789abcdef";
    const bool escapeSolidus = solidus == Solidus::escaped;
    out += '"';
    // Most texts need no escape and are copied whole.
    if (std::none_of(text.begin(), text.end(), [escapeSolidus](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\' || (escapeSolidus && c == '/');
        })) {
        out += text;
        out += '"';
        return;
    }
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '/': out += escapeSolidus ? "\\/" : "/"; break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out += kQuoteHex[u >> 4];
                    out += kQuoteHex[u & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace qevkit::JsonQuote
