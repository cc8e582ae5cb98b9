/*
 * Parses JSON bytes into an OrderedJSON by recursive descent. parse builds a Parser over the
 * bytes, and parseTopLevel reads one value and allows only whitespace after it. parseValue picks a
 * reader by the first byte, and each reader advances the one shared position. The first error
 * throws a Failed holding the byte offset and a fixed reason, which parse returns as the
 * unexpected ParseError. Objects and arrays share one depth counter checked against kMaxDepth.
 * Objects set the shared sawDuplicateKey flag when a key repeats under canonical comparison, yet
 * still keep every member; strings decode their escapes to UTF-8, and numbers keep their source
 * text.
 */
#include <set>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/core/utf8_valid.h"
#include "qevkit/surfaces/json/ordered_json.h"

namespace qevkit {

namespace {

// Picks the byte count by range: under 0x80 one byte, under 0x800 two, under 0x10000 three, else
// four. For example U+00E9 becomes 0xC3 0xA9 (0xC0|3, 0x80|0x29). unicodeEscape rejects lone
// surrogates, so no code point between 0xD800 and 0xDFFF reaches this.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Thrown by fail and caught only in parse, so an error leaves the whole recursion in one step.
struct Failed {
    OrderedJSON::ParseError error;
};

// Recursive descent over the bytes, stopping at the first error; the depth
// limit bounds the recursion.
struct Parser {
    // Not owned: the caller's bytes must outlive the parse.
    std::string_view bytes;
    // Index of the next unread byte; it is also the offset every error reports.
    std::size_t position = 0;
    // Number of objects and arrays open around the current position.
    int depth = 0;
    bool sawDuplicateKey = false;

    // The offset is the position at the time of the call, so some errors point just past the byte
    // at fault. In "\q" the bad-escape offset is the byte after the q.
    [[noreturn]] void fail(std::size_t at, const char* reason) const {
        throw Failed{{static_cast<std::int64_t>(at), reason}};
    }
    bool atEnd() const { return position >= bytes.size(); }
    // Callers check atEnd first; the first peek in parseNumber relies on parseValue having seen
    // '-' or a digit there.
    char peek() const { return bytes[position]; }

    // Only the four JSON whitespace bytes are skipped; a form feed or a non-ASCII space stops the
    // skip.
    void skipWhitespace() {
        while (!atEnd()) {
            const char c = peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++position;
        }
    }

    // "  " fails with "empty document" at offset 2, and "1 2" fails with "trailing content" at
    // offset 2.
    OrderedJSON parseTopLevel() {
        skipWhitespace();
        if (atEnd()) fail(position, "empty document");
        OrderedJSON value = parseValue();
        skipWhitespace();
        if (!atEnd()) fail(position, "trailing content");
        return value;
    }

    // A leading '+' or '.' reaches the final fail as "unexpected character".
    OrderedJSON parseValue() {
        skipWhitespace();
        if (atEnd()) fail(position, "unexpected end");
        const char c = peek();
        if (c == '"') return OrderedJSON::string(parseString());
        if (c == '-' || (c >= '0' && c <= '9')) return OrderedJSON::number(parseNumber());
        if (c == '[') return parseArray();
        if (c == '{') return parseObject();
        if (c == 't') return literal("true", OrderedJSON::boolean(true));
        if (c == 'f') return literal("false", OrderedJSON::boolean(false));
        if (c == 'n') return literal("null", OrderedJSON::null());
        fail(position, "unexpected character");
    }

    // The whole word must match; "tru" at the end of the input gives a shorter substring and fails
    // here.
    OrderedJSON literal(std::string_view word, OrderedJSON value) {
        if (bytes.substr(position, word.size()) != word) fail(position, "bad literal");
        position += word.size();
        return value;
    }

    // Depth rises before the bracket is consumed, so the 257th nested bracket fails at its own
    // offset. Each successful exit from an object or array lowers it again.
    void enter() {
        if (++depth > OrderedJSON::kMaxDepth) fail(position, "nesting too deep");
        ++position;
    }

    // Called with position at '{'.
    OrderedJSON parseObject() {
        enter();
        std::vector<OrderedJSON::Member> members;
        // Keys compare by canonical equivalence, as every lookup does.
        std::set<std::string, decltype(&UnicodeText::canonicalLess)> seen(&UnicodeText::canonicalLess);
        skipWhitespace();
        if (!atEnd() && peek() == '}') {
            ++position;
            --depth;
            return OrderedJSON::object({});
        }
        for (;;) {
            // Whitespace after '{' or ',' has already been skipped, so "{\"a\":1,}" fails here
            // with "expected key".
            if (atEnd() || peek() != '"') fail(position, "expected key");
            std::string key = parseString();
            // insert reports false when an equivalent key is already in the set; the repeated
            // member is still appended below.
            if (!seen.insert(key).second) sawDuplicateKey = true;
            skipWhitespace();
            if (atEnd() || peek() != ':') fail(position, "expected ':'");
            ++position;
            // parseValue skips its own leading whitespace, so none is skipped after ':'.
            OrderedJSON value = parseValue();
            members.push_back({std::move(key), std::move(value)});
            skipWhitespace();
            if (atEnd()) fail(position, "unterminated object");
            const char c = peek();
            if (c == ',') {
                ++position;
                skipWhitespace();
                continue;
            }
            if (c == '}') {
                ++position;
                break;
            }
            fail(position, "expected ',' or '}'");
        }
        --depth;
        return OrderedJSON::object(std::move(members));
    }

    // "[1,]" fails in parseValue as "unexpected character". parseValue also skips the whitespace
    // after each comma.
    OrderedJSON parseArray() {
        enter();
        std::vector<OrderedJSON> elements;
        skipWhitespace();
        if (!atEnd() && peek() == ']') {
            ++position;
            --depth;
            return OrderedJSON::array({});
        }
        for (;;) {
            elements.push_back(parseValue());
            skipWhitespace();
            if (atEnd()) fail(position, "unterminated array");
            const char c = peek();
            if (c == ',') {
                ++position;
                continue;
            }
            if (c == ']') {
                ++position;
                break;
            }
            fail(position, "expected ',' or ']'");
        }
        --depth;
        return OrderedJSON::array(std::move(elements));
    }

    std::uint32_t hex4() {
        // position never exceeds the size, so the subtraction cannot wrap. Fewer than four bytes
        // left fails before any digit is read.
        if (bytes.size() - position < 4) fail(position, "short \\u escape");
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = bytes[position];
            v <<= 4;
            // Either case is accepted: "00e9" and "00E9" both give 0xE9.
            if (c >= '0' && c <= '9')
                v |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                fail(position, "bad hex digit");
            ++position;
        }
        return v;
    }

    // Called with position at the opening quote.
    std::string parseString() {
        ++position;  // the opening quote
        std::string out;
        for (;;) {
            if (atEnd()) fail(position, "unterminated string");
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                ++position;
                // Validity is checked once on the whole decoded text, so the offset is just past
                // the closing quote rather than at the bad byte.
                if (!isValidUtf8(out)) fail(position, "invalid UTF-8 in string");
                return out;
            }
            // JSON requires bytes below 0x20 to be escaped; bytes of 0x80 and above are copied raw
            // and checked at the end.
            if (c < 0x20) fail(position, "raw control character in string");
            if (c != '\\') {
                out += static_cast<char>(c);
                ++position;
                continue;
            }
            ++position;
            if (atEnd()) fail(position, "unterminated escape");
            const char e = peek();
            ++position;
            switch (e) {
                case '"': out += '"'; break;
                case '/': out += '/'; break;
                case '\\': out += '\\'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': appendUtf8(out, unicodeEscape()); break;
                default: fail(position, "bad escape");
            }
        }
    }

    // After "\u": one code point, a surrogate pair joined.
    std::uint32_t unicodeEscape() {
        // A low surrogate can only follow a high one.
        const std::uint32_t first = hex4();
        if (first >= 0xDC00 && first <= 0xDFFF) fail(position, "lone low surrogate");
        if (first < 0xD800 || first > 0xDBFF) return first;
        if (bytes.size() - position < 2 || bytes[position] != '\\' || bytes[position + 1] != 'u')
            fail(position, "lone high surrogate");
        position += 2;
        const std::uint32_t second = hex4();
        if (second < 0xDC00 || second > 0xDFFF) fail(position, "bad low surrogate");
        return 0x10000 + (first - 0xD800) * 0x400 + (second - 0xDC00);
    }

    // Follows the JSON number grammar and returns the exact slice. A leading zero ends the integer
    // part, so "01" yields "0" and the "1" then fails in the caller. "-" fails as "bad number",
    // "1." as "bad fraction" and "1e" as "bad exponent".
    std::string parseNumber() {
        const std::size_t start = position;
        auto isDigit = [&] { return !atEnd() && peek() >= '0' && peek() <= '9'; };
        if (peek() == '-') ++position;
        if (!isDigit()) fail(position, "bad number");
        if (peek() == '0') {
            ++position;
        } else {
            while (isDigit()) ++position;
        }
        if (!atEnd() && peek() == '.') {
            ++position;
            if (!isDigit()) fail(position, "bad fraction");
            while (isDigit()) ++position;
        }
        if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
            ++position;
            if (!atEnd() && (peek() == '+' || peek() == '-')) ++position;
            if (!isDigit()) fail(position, "bad exponent");
            while (isDigit()) ++position;
        }
        return std::string(bytes.substr(start, position - start));
    }
};

}  // namespace

// Only Failed is caught, so other exceptions, such as allocation failures, propagate to the
// caller.
std::expected<OrderedJSON::Parsed, OrderedJSON::ParseError> OrderedJSON::parse(std::string_view bytes) {
    Parser p{bytes};
    try {
        OrderedJSON value = p.parseTopLevel();
        return Parsed{std::move(value), p.sawDuplicateKey};
    } catch (const Failed& f) {
        return std::unexpected(f.error);
    }
}

std::string OrderedJSON::ParseError::description() const {
    return "JSON parse error at byte " + std::to_string(offset) + ": " + reason;
}

}  // namespace qevkit
