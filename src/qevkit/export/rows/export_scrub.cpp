#include "qevkit/export/rows/export_scrub.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "qevkit/foundation/core/icu_pattern.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace qevkit::ExportScrub {

namespace {

// In order; a pattern that does not compile replaces nothing and the text
// goes on through the others. After "bearer" comes a secret, unless it is
// one of the words that name one: a finding that speaks of "the bearer
// token" keeps its words. Nor is the scheme word itself the secret: in
// "bearer bearer <token>" the match starts at the last "bearer", so the
// token after it is taken, not the repeated word.
constexpr std::array<std::string_view, 8> kShapes = {
    "vld_[A-Za-z0-9_\\-]{8,}",
    "vli_[A-Za-z0-9_\\-]{8,}",
    "vlb_[A-Za-z0-9_\\-]{8,}",
    "sk_live_[A-Za-z0-9]{8,}",
    "sk_test_[A-Za-z0-9]{8,}",
    "(?i)bearer\\s+(?!(?:tokens?|auth\\w*|credentials?|headers?|schemes?|strings?|values?|secrets?|keys?|bearer)\\b)"
    "[A-Za-z0-9\\-._~+/]+=*",
    "(?i)authorization:\\s*\\S+",
    // Google's API keys, which no other shape here or in the foundation's
    // redaction would take whole.
    "AIza[A-Za-z0-9_\\-]{35}",
};

// The same eight shapes matched by hand, for texts that are ASCII only: there
// ICU's classes come down to these byte tests (\s: tab to carriage return
// and space; \w: letters, digits and "_"), and case folding to ASCII's.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isWord(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isTokenChar(char c) { return isWord(c) || c == '-'; }
bool isBearerChar(char c) { return isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '+' || c == '/'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsCaseless(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (lower(text[at + k]) != word[k]) return false;
    return true;
}

std::size_t runOf(std::string_view text, std::size_t at, bool (*in)(char)) {
    while (at < text.size() && in(text[at])) ++at;
    return at;
}

// The words after "bearer" that name a secret rather than give one:
// tokens?|auth\w*|credentials?|headers?|schemes?|strings?|values?|secrets?|keys?|bearer
// followed by a word boundary.
bool namesASecret(std::string_view text, std::size_t at) {
    if (startsCaseless(text, at, "auth")) return true;  // \w* then \b always holds
    auto boundary = [&](std::size_t i) { return i == text.size() || !isWord(text[i]); };
    if (startsCaseless(text, at, "bearer") && boundary(at + 6)) return true;
    static constexpr std::string_view words[] = {"token",  "credential", "header", "scheme",
                                                 "string", "value",      "secret", "key"};
    for (std::string_view word : words) {
        if (!startsCaseless(text, at, word)) continue;
        std::size_t end = at + word.size();
        if (boundary(end)) return true;
        if (lower(text[end]) == 's' && boundary(end + 1)) return true;
    }
    return false;
}

// Where a match of shape `index` starting at `at` ends; npos when none does.
std::size_t matchEnd(std::size_t index, std::string_view text, std::size_t at) {
    switch (index) {
        case 0:
        case 1:
        case 2: {
            static constexpr std::string_view prefixes[] = {"vld_", "vli_", "vlb_"};
            if (!text.substr(at).starts_with(prefixes[index])) return std::string_view::npos;
            const std::size_t from = at + 4, end = runOf(text, from, isTokenChar);
            return end - from >= 8 ? end : std::string_view::npos;
        }
        case 3:
        case 4: {
            if (!text.substr(at).starts_with(index == 3 ? "sk_live_" : "sk_test_")) return std::string_view::npos;
            const std::size_t from = at + 8, end = runOf(text, from, isAlnum);
            return end - from >= 8 ? end : std::string_view::npos;
        }
        case 5: {
            if (!startsCaseless(text, at, "bearer")) return std::string_view::npos;
            const std::size_t spaces = runOf(text, at + 6, isSpace);
            if (spaces == at + 6 || namesASecret(text, spaces)) return std::string_view::npos;
            const std::size_t end = runOf(text, spaces, isBearerChar);
            if (end == spaces) return std::string_view::npos;
            return runOf(text, end, [](char c) { return c == '='; });
        }
        case 6: {
            if (!startsCaseless(text, at, "authorization:")) return std::string_view::npos;
            const std::size_t spaces = runOf(text, at + 14, isSpace);
            const std::size_t end = runOf(text, spaces, [](char c) { return !isSpace(c); });
            return end == spaces ? std::string_view::npos : end;
        }
        case 7: {
            if (!text.substr(at).starts_with("AIza")) return std::string_view::npos;
            if (runOf(text, at + 4, isTokenChar) - (at + 4) < 35) return std::string_view::npos;
            return at + 39;
        }
    }
    return std::string_view::npos;
}

// Which shapes can match, found in one pass of cheap byte checks before
// anything else runs: bit i is set when the text holds the fixed start of
// shape i (caseless for "bearer" and "authorization:"), and no match of a
// shape can start without it. Most export texts hold none and pass untouched.
struct ShapeScan {
    unsigned possible = 0;
    std::array<std::size_t, kShapes.size()> firstAt{};  // where each possible shape's start first occurs
    bool ascii = true;

    void found(std::size_t shape, std::size_t at) {
        if (possible & (1u << shape)) return;
        possible |= 1u << shape;
        firstAt[shape] = at;
    }
};

bool startsWithAt(std::string_view text, std::size_t at, std::string_view word) {
    return text.size() - at >= word.size() && text.compare(at, word.size(), word) == 0;
}

// The shapes' first two bytes, as a gate that most places fail with two
// table reads and no branch taken: a byte's bit in the first table and the
// next byte's in the second meet only where a shape may start ("vl", "sk",
// "be" in any case, "AI", "au" in any case).
struct ShapeGate {
    std::array<unsigned char, 256> first{};
    std::array<unsigned char, 256> second{};
};

constexpr ShapeGate kShapeGate = [] {
    ShapeGate gate;
    auto pair = [&](char a, char b, unsigned char bit) {
        gate.first[static_cast<unsigned char>(a)] |= bit;
        gate.second[static_cast<unsigned char>(b)] |= bit;
    };
    pair('v', 'l', 1);
    pair('s', 'k', 2);
    for (char b : {'b', 'B'})
        for (char e : {'e', 'E'}) pair(b, e, 4);
    pair('A', 'I', 8);
    for (char a : {'a', 'A'})
        for (char u : {'u', 'U'}) pair(a, u, 16);
    return gate;
}();

// The shapes that start at `i`, where the gate let a place through.
void shapesStartingAt(std::string_view text, std::size_t i, ShapeScan& scan) {
    switch (text[i]) {
        case 'v':
            if (startsWithAt(text, i, "vld_")) scan.found(0, i);
            if (startsWithAt(text, i, "vli_")) scan.found(1, i);
            if (startsWithAt(text, i, "vlb_")) scan.found(2, i);
            break;
        case 's':
            if (startsWithAt(text, i, "sk_live_")) scan.found(3, i);
            if (startsWithAt(text, i, "sk_test_")) scan.found(4, i);
            break;
        case 'b':
        case 'B':
            if (startsCaseless(text, i, "bearer")) scan.found(5, i);
            break;
        case 'A':
            if (startsWithAt(text, i, "AIza")) scan.found(7, i);
            [[fallthrough]];
        case 'a':
            if (startsCaseless(text, i, "authorization:")) scan.found(6, i);
            break;
        default: break;
    }
}

// Sixteen places at a time: the same gate as the tables, written with the
// compiler's vector types, then the tables for the last places.
using ShapeBytes = unsigned char __attribute__((vector_size(16)));

ShapeScan scanShapes(std::string_view text) {
    ShapeScan scan;
    unsigned char seen = 0;  // every byte or-ed: its top bit tells a byte above ASCII
    std::size_t i = 0;
    ShapeBytes seenBlock{};
    for (; i + 17 <= text.size(); i += 16) {
        ShapeBytes c, n;
        std::memcpy(&c, text.data() + i, 16);
        std::memcpy(&n, text.data() + i + 1, 16);
        seenBlock |= c;
        const ShapeBytes cl = c | 0x20, nl = n | 0x20;
        const auto gate = ((c == 'v') & (n == 'l')) | ((c == 's') & (n == 'k')) | ((cl == 'b') & (nl == 'e')) |
                          ((c == 'A') & (n == 'I')) | ((cl == 'a') & (nl == 'u'));
        std::uint64_t halves[2];
        std::memcpy(halves, &gate, 16);
        if ((halves[0] | halves[1]) == 0) continue;
        for (std::size_t k = i; k < i + 16; ++k) shapesStartingAt(text, k, scan);
    }
    for (std::size_t k = 0; k < 16; ++k) seen |= seenBlock[k];
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        seen |= c;
        if (i + 1 == text.size()) break;  // every shape starts with two bytes or more
        if ((kShapeGate.first[c] & kShapeGate.second[static_cast<unsigned char>(text[i + 1])]) == 0) continue;
        shapesStartingAt(text, i, scan);
    }
    scan.ascii = seen < 0x80;
    return scan;
}

// Every match of shape `index` replaced by the marker, leftmost first, the
// search going on after each match; false when there was none. No match
// starts before `from`, where the shape's start first occurs.
bool replaceAscii(std::size_t index, std::string_view text, std::size_t from, std::string& out) {
    bool replaced = false;
    std::size_t copied = 0;
    static constexpr char firstLower[] = {'v', 'v', 'v', 's', 's', 'b', 'a', 'A'};
    const char first = firstLower[index];
    const char firstUpper = index == 5 || index == 6 ? static_cast<char>(first - 'a' + 'A') : first;
    for (std::size_t at = from; at < text.size();) {
        if (text[at] != first && text[at] != firstUpper) {
            ++at;
            continue;
        }
        const std::size_t end = matchEnd(index, text, at);
        if (end == std::string_view::npos) {
            ++at;
            continue;
        }
        if (!replaced) {
            out.clear();
            out.reserve(text.size());
        }
        replaced = true;
        out.append(text, copied, at - copied);
        out += marker;
        copied = at = end;
    }
    if (replaced) out.append(text, copied);
    return replaced;
}

const std::array<std::unique_ptr<IcuPattern>, kShapes.size()>& patterns() {
    static const auto compiled = [] {
        std::array<std::unique_ptr<IcuPattern>, kShapes.size()> list;
        for (std::size_t i = 0; i < kShapes.size(); ++i) list[i] = std::make_unique<IcuPattern>(kShapes[i]);
        return list;
    }();
    return compiled;
}

}  // namespace

std::span<const std::string_view> tokenShapes() { return kShapes; }

namespace {

// The shapes replaced in a text whose scan found some possible.
std::string shapesReplaced(std::string_view text, ShapeScan scan) {
    std::string out(text);
    std::string next;
    const auto& list = patterns();
    const bool ascii = scan.ascii;  // the marker keeps it so
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->valid() || (scan.possible & (1u << i)) == 0) continue;
        if (!ascii)
            out = list[i]->replaceAll(out, marker);
        else if (replaceAscii(i, out, scan.firstAt[i], next))
            out.swap(next);
        else
            continue;
        // What a replacement took may hold the start of a later shape.
        scan = scanShapes(out);
    }
    return out;
}

}  // namespace

std::string scrubTokenShapes(std::string_view text) {
    const ShapeScan scan = scanShapes(text);
    if (scan.possible == 0) return std::string(text);
    return shapesReplaced(text, scan);
}

std::string scrubText(std::string_view text) { return IvuRedaction::redactSecrets(scrubTokenShapes(text)); }

std::string_view scrubTextInto(std::string_view text, std::string& scratch) {
    const ShapeScan scan = scanShapes(text);
    if (scan.possible != 0) {
        scratch = IvuRedaction::redactSecrets(shapesReplaced(text, scan));
        return scratch;
    }
    // No shape to replace: the text goes to the foundation's pass as it is.
    if (!IvuRedaction::mayHoldSecrets(text)) return text;
    scratch = IvuRedaction::redactSecrets(text);
    return scratch;
}

}  // namespace qevkit::ExportScrub
