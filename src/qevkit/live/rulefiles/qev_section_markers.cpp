#include "qevkit/live/rulefiles/qev_section_markers.h"

#include <cstring>

namespace qevkit::QevSectionMarkers {

namespace {

struct Block {
    std::size_t begin, end;  // end: one past the end marker
};

// Where `needle` first stands in `text` from `from` on: glibc's memmem,
// several times faster than a search of the first byte and a compare.
std::size_t findFrom(std::string_view text, std::string_view needle, std::size_t from) {
    if (text.size() - from < needle.size()) return std::string_view::npos;
    const void* at = ::memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : std::string_view::npos;
}

// Our block is a start marker and the first end marker after it, with no
// other start marker between: a stray marker in the user's text, before or
// after the block, neither hides it nor makes it swallow the user's lines.
// That is the first end marker after the first start marker, and the last
// start marker before it (markers cannot overlap): a search forward, then
// back over the block only. Searching for an end from each start, a file of
// start markers (a cloned repository can bring one) took quadratic time.
std::optional<Block> findBlock(std::string_view text) {
    const std::size_t first = findFrom(text, kStart, 0);
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t end = findFrom(text, kEnd, first + kStart.size());
    if (end == std::string_view::npos) return std::nullopt;
    return Block{text.rfind(kStart, end - kStart.size()), end + kEnd.size()};
}

// A marker inside the content would end the block early (or open another),
// so every later write would find the wrong block. Its "<" is written as
// the Markdown entity: it reads the same and is no marker.
std::string neutralised(std::string_view content) {
    std::string out(content);
    for (std::string_view marker : {kStart, kEnd})
        for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at))
            out.replace(at, 1, "&lt;");
    return out;
}

std::string block(std::string_view content) {
    const std::string safe = neutralised(content);
    std::string out;
    out.reserve(kStart.size() + safe.size() + kEnd.size() + 2);
    out.append(kStart).append("\n").append(safe).append("\n").append(kEnd);
    return out;
}

// Line feed, vertical tab, form feed, carriage return, U+0085, U+2028, U+2029.
std::size_t lineBreakAt(std::string_view s, std::size_t i) {
    const char c = s[i];
    if (c == '\n' || c == '\v' || c == '\f' || c == '\r') return 1;
    if (s.substr(i, 2) == "\xC2\x85") return 2;
    if (s.substr(i, 3) == "\xE2\x80\xA8" || s.substr(i, 3) == "\xE2\x80\xA9") return 3;
    return 0;
}

std::size_t lineBreakEndingAt(std::string_view s, std::size_t end) {
    const char c = s[end - 1];
    if (c == '\n' || c == '\v' || c == '\f' || c == '\r') return 1;
    if (end >= 2 && s.substr(end - 2, 2) == "\xC2\x85") return 2;
    if (end >= 3 && (s.substr(end - 3, 3) == "\xE2\x80\xA8" || s.substr(end - 3, 3) == "\xE2\x80\xA9")) return 3;
    return 0;
}

}  // namespace

std::string injectSection(std::string_view text, std::string_view content) {
    if (auto b = findBlock(text)) {
        const std::string replaced = block(content);
        std::string out;
        out.reserve(b->begin + replaced.size() + (text.size() - b->end));
        out.append(text.substr(0, b->begin)).append(replaced).append(text.substr(b->end));
        return out;
    }
    if (text.empty()) return block(content);
    std::string out(text);
    out += "\n\n";
    out += block(content);
    out += "\n";
    return out;
}

std::optional<std::string> removeSection(std::string_view text) {
    auto b = findBlock(text);
    if (!b) return std::nullopt;
    std::string out(text.substr(0, b->begin));
    out += text.substr(b->end);
    // Shrinking "\n\n\n" to "\n\n" everywhere until none is left is the same
    // as cutting every run of line feeds down to two.
    std::string shrunk;
    shrunk.reserve(out.size());
    std::size_t run = 0;
    for (char c : out) {
        run = c == '\n' ? run + 1 : 0;
        if (run <= 2) shrunk += c;
    }
    std::size_t begin = 0, end = shrunk.size();
    while (begin < end) {
        const std::size_t n = lineBreakAt(shrunk, begin);
        if (n == 0) break;
        begin += n;
    }
    while (end > begin) {
        const std::size_t n = lineBreakEndingAt(shrunk, end);
        if (n == 0) break;
        end -= n;
    }
    std::string result = shrunk.substr(begin, end - begin);
    if (result == text) return std::nullopt;
    return result;
}

}  // namespace qevkit::QevSectionMarkers
