/*
 * Writes a Value tree as canonical JSON with no white space and with object keys in UTF-16
 * code-unit order, and hashes text with SHA-256. Objects whose keys are all ASCII are written in
 * the map's own byte order. Otherwise the keys are converted to UTF-16 units and sorted before
 * writing. That order differs from byte order for characters above U+FFFF, whose surrogates sort
 * below U+E000 to U+FFFF.
 */
#include "qevkit/crew/model/crew_stable_json.h"

#include <algorithm>

#include "qevkit/foundation/core/json_quote.h"
#include "qevkit/foundation/core/sha256_hex.h"

namespace qevkit::crew::CrewStableJSON {
namespace {

// UTF-16 code units of a UTF-8 text, for the key order.
std::u16string utf16UnitsOfKey(std::string_view text) {
    // A lead byte that is not valid, or a sequence cut off at the end of the text, yields U+FFFD
    // and consumes one byte. Continuation bytes are masked but not checked.
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 0x6 && i + 1 < text.size()) {
            // Two-byte form, e.g. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, one code unit.
            cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((b >> 4) == 0xE && i + 2 < text.size()) {
            cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((b >> 3) == 0x1E && i + 3 < text.size()) {
            cp = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
            len = 4;
        }
        // Split into a surrogate pair, e.g. U+1F600: 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 &
        // 0x3FF = 0x200 gives DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

// The text between quotation marks, escaped where it must be; most texts
// need no escape and are copied whole.
void appendQuoted(std::string_view text, std::string& out) { JsonQuote::append(out, text); }

// Compares as unsigned, so bytes 0x80 to 0xFF, where a plain char may be negative, count as
// non-ASCII.
bool isAsciiKey(std::string_view key) {
    return std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void writeStable(const Value& value, std::string& out) {
    if (std::holds_alternative<Null>(value.v)) {
        out += "null";
    } else if (const auto* s = std::get_if<std::string>(&value.v)) {
        appendQuoted(*s, out);
    } else if (const auto* i = std::get_if<std::int64_t>(&value.v)) {
        // Integers are written in plain decimal, e.g. -5 gives "-5"; the variant has no
        // floating-point case.
        out += std::to_string(*i);
    } else if (const auto* a = std::get_if<Array>(&value.v)) {
        out += '[';
        for (std::size_t k = 0; k < a->size(); ++k) {
            if (k) out += ',';
            writeStable((*a)[k], out);
        }
        out += ']';
    } else if (const auto* o = std::get_if<Object>(&value.v)) {
        // ASCII keys sort alike by bytes and by UTF-16 code units: the map's
        // own order will do.
        if (std::all_of(o->begin(), o->end(), [](const auto& member) { return isAsciiKey(member.first); })) {
            out += '{';
            bool first = true;
            for (const auto& [key, member] : *o) {
                if (!first) out += ',';
                first = false;
                appendQuoted(key, out);
                out += ':';
                writeStable(member, out);
            }
            out += '}';
            return;
        }
        // Holds pointers into the map with the converted keys, so members are not copied for
        // sorting.
        std::vector<std::pair<std::u16string, const Object::value_type*>> keys;
        keys.reserve(o->size());
        for (const auto& member : *o) keys.emplace_back(utf16UnitsOfKey(member.first), &member);
        // Compares the u16string keys unit by unit, which gives the UTF-16 code-unit order.
        std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        out += '{';
        bool first = true;
        for (const auto& [units, member] : keys) {
            if (!first) out += ',';
            first = false;
            appendQuoted(member->first, out);
            out += ':';
            writeStable(member->second, out);
        }
        out += '}';
    }
}

}  // namespace

std::string serialize(const Value& value) {
    std::string out;
    // Only an initial capacity; longer output grows as usual.
    out.reserve(512);
    writeStable(value, out);
    return out;
}

// A lone string written with the same escapes used inside serialize.
std::string quote(std::string_view text) {
    std::string out;
    appendQuoted(text, out);
    return out;
}

// Forwards to the core helper so that digests here match the ones it produces.
std::string sha256Hex(std::string_view text) { return qevkit::sha256Hex(text); }

}  // namespace qevkit::crew::CrewStableJSON
