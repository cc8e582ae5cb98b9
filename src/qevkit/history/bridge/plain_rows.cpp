#include "qevkit/history/bridge/plain_rows.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qevkit::history::PlainRows {

namespace {

// The row pattern's pieces, matched by hand in one pass over the UTF-8
// line: `\s` is White_Space, `.` is anything but a line terminator, and
// `$` holds at the end or before one final terminator (or "\r\n"), as in
// ICU's expressions. Every quantifier of the pattern has a single way to
// match, except the optional blank after the colon, which is tried both
// ways.
struct Cursor {
    std::string_view text;
    std::size_t at = 0;

    bool done() const { return at >= text.size(); }
    // The code point at `at` and the offset after it; U+FFFD for a broken
    // sequence.
    std::pair<UChar32, std::size_t> peek() const {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) return {byte, at + 1};
        std::size_t i = at;
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, text.size(), c);
        return {c < 0 ? 0xFFFD : c, i};
    }
};

bool isPatternSpace(UChar32 c) { return c < 0x80 ? (c == ' ' || (c >= 0x09 && c <= 0x0D)) : u_isUWhiteSpace(c); }

bool isLineTerminator(UChar32 c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Skips `\s*`; the number skipped.
std::size_t skipSpaces(Cursor& cur) {
    std::size_t n = 0;
    while (!cur.done()) {
        auto [c, next] = cur.peek();
        if (!isPatternSpace(c)) break;
        cur.at = next;
        ++n;
    }
    return n;
}

// `(.*)$` from `from`: the body, or none when `$` cannot hold after it.
std::optional<std::string_view> restOfLine(std::string_view text, std::size_t from) {
    Cursor cur{text, from};
    while (!cur.done()) {
        auto [c, next] = cur.peek();
        if (isLineTerminator(c)) break;
        cur.at = next;
    }
    const std::string_view body = text.substr(from, cur.at - from);
    if (cur.done()) return body;
    const std::string_view tail = text.substr(cur.at);
    if (tail == "\r\n") return body;
    auto [c, next] = cur.peek();
    (void)c;
    if (next == text.size()) return body;
    return std::nullopt;
}

std::string trimSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The first word of the role part, words split at single spaces; a part
// without a word stands as it is.
std::string roleOf(std::string_view part) {
    const auto start = part.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::string(part);
    const auto end = part.find(' ', start);
    return std::string(part.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

}  // namespace

std::optional<KestruneExchange::Raw> rowOf(std::string_view line) {
    Cursor cur{line};
    skipSpaces(cur);
    if (cur.done() || line[cur.at] != '[') return std::nullopt;
    const std::size_t tsStart = ++cur.at;
    const std::size_t tsEnd = line.find(']', tsStart);
    if (tsEnd == std::string_view::npos || tsEnd == tsStart) return std::nullopt;
    cur.at = tsEnd + 1;
    if (skipSpaces(cur) == 0) return std::nullopt;
    const std::size_t tokenStart = cur.at;
    while (!cur.done()) {
        auto [c, next] = cur.peek();
        if (isPatternSpace(c)) break;
        cur.at = next;
    }
    const std::size_t tokenEnd = cur.at;
    if (tokenEnd == tokenStart) return std::nullopt;
    if (skipSpaces(cur) == 0 || cur.done() || line[cur.at] != '(') return std::nullopt;
    const std::size_t roleStart = ++cur.at;
    const std::size_t roleEnd = line.find(')', roleStart);
    if (roleEnd == std::string_view::npos || roleEnd + 1 >= line.size() || line[roleEnd + 1] != ':')
        return std::nullopt;
    cur.at = roleEnd + 2;

    // `\s?`: taken when it can be, else left.
    std::optional<std::string_view> body;
    if (!cur.done()) {
        auto [c, next] = cur.peek();
        if (isPatternSpace(c)) body = restOfLine(line, next);
    }
    if (!body) body = restOfLine(line, cur.at);
    if (!body) return std::nullopt;

    KestruneExchange::Raw row;
    row.ts = std::string(line.substr(tsStart, tsEnd - tsStart));
    const std::string_view token = line.substr(tokenStart, tokenEnd - tokenStart);
    if (const auto slash = token.rfind('/'); slash != std::string_view::npos) {
        row.project = std::string(token.substr(0, slash));
        row.branch = std::string(token.substr(slash + 1));
    } else {
        row.project = std::string(token);
        row.branch = "-";
    }
    row.role = roleOf(line.substr(roleStart, roleEnd - roleStart));
    row.body = trimSpacesAndTabs(*body);
    return row;
}

std::vector<KestruneExchange> parse(std::string_view text) {
    std::vector<KestruneExchange::Raw> rows;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        if (!line.empty())
            if (auto row = rowOf(line)) rows.push_back(std::move(*row));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return KestruneExchange::assignStableIds(std::move(rows));
}

}  // namespace qevkit::history::PlainRows
