#include "qevkit/foundation/redaction/secret_regions.h"

#include <algorithm>

namespace qevkit::IvuRedaction::SecretRegions {

bool holdsNonAsciiFoldingToAscii(std::string_view text) {
    return text.find("\xE2\x84\xAA") != std::string_view::npos || text.find("\xC5\xBF") != std::string_view::npos;
}

namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

void addOccurrences(std::string_view text, const std::string& anchor, bool caseless, std::vector<std::size_t>& at) {
    if (!caseless) {
        for (auto p = text.find(anchor); p != std::string_view::npos; p = text.find(anchor, p + 1)) at.push_back(p);
        return;
    }
    const char first = anchor.front();
    const char firstUpper = static_cast<char>(first >= 'a' && first <= 'z' ? first - 32 : first);
    for (std::size_t i = 0; i + anchor.size() <= text.size(); ++i) {
        if (text[i] != first && text[i] != firstUpper) continue;
        std::size_t k = 1;
        while (k < anchor.size() && asciiLower(text[i + k]) == anchor[k]) ++k;
        if (k == anchor.size()) at.push_back(i);
    }
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isAsciiWordByte(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool isLabelChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '; }

// The lines `prefix` starts that carry a private key label: "[A-Z0-9 ]*PRIVATE
// KEY( BLOCK)?-----". The label's characters exclude "-", so its run ends
// before the next such line starts and each byte is looked at once.
std::vector<std::pair<std::size_t, std::size_t>> labelledLines(std::string_view text, std::string_view prefix) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    for (auto p = text.find(prefix); p != std::string_view::npos; p = text.find(prefix, p + 1)) {
        const std::size_t labelStart = p + prefix.size();
        std::size_t r = labelStart;
        while (r < text.size() && isLabelChar(text[r])) ++r;
        const std::string_view label = text.substr(labelStart, r - labelStart);
        if (text.substr(r, 5) != "-----") continue;
        if (!label.ends_with("PRIVATE KEY") && !label.ends_with("PRIVATE KEY BLOCK")) continue;
        lines.emplace_back(p, r + 5);
    }
    return lines;
}

}  // namespace

std::vector<std::size_t> anchorHits(std::string_view text, const std::vector<std::string>& anchors, bool caseless) {
    std::vector<std::size_t> hits;
    for (const auto& anchor : anchors) addOccurrences(text, anchor, caseless, hits);
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return hits;
}

bool mayStartWord(std::string_view text, std::size_t at) {
    if (at == 0) return true;
    const char before = text[at - 1];
    return static_cast<unsigned char>(before) >= 0x80 || !isAsciiWordByte(before);
}

std::vector<std::size_t> startsBefore(std::string_view text, const std::vector<std::size_t>& hits,
                                      std::size_t maxBefore) {
    std::vector<std::size_t> starts;
    std::size_t next = 0;  // places before this were looked at for an earlier hit
    for (std::size_t hit : hits) {
        for (std::size_t at = std::max(next, hit >= maxBefore ? hit - maxBefore : 0); at <= hit; ++at)
            if (isAsciiLetter(text[at]) && mayStartWord(text, at)) starts.push_back(at);
        next = std::max(next, hit + 1);
    }
    return starts;
}

std::vector<std::size_t> nameStarts(std::string_view text, const std::vector<std::size_t>& hits,
                                    bool (*isNameChar)(char)) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < hits.size();) {
        const std::size_t hit = hits[i];
        std::size_t start = hit;
        while (start > 0 && isNameChar(text[start - 1])) --start;
        const std::size_t end = runEnd(text, hit, isNameChar);
        // A keyword after the name's first letter: a hit past the run's start.
        bool keywordInside = false;
        for (; i < hits.size() && hits[i] < end; ++i) keywordInside = keywordInside || hits[i] > start;
        std::size_t sign = end;
        while (sign < text.size() && (text[sign] == ' ' || text[sign] == '\t')) ++sign;
        const bool signFollows = sign < text.size() && (text[sign] == '=' || text[sign] == ':');
        if (keywordInside && signFollows && text[start] >= 'A' && text[start] <= 'Z' && mayStartWord(text, start))
            starts.push_back(start);
    }
    return starts;
}

std::vector<std::size_t> base64RunStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isBase64Char(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && isBase64Char(text[i])) ++i;
        if (i - start >= 40) starts.push_back(start);
    }
    return starts;
}

std::vector<Region> privateKeyBlocks(std::string_view text) {
    const auto begins = labelledLines(text, "-----BEGIN ");
    if (begins.empty()) return {};
    const auto ends = labelledLines(text, "-----END ");
    std::vector<Region> regions;
    std::size_t next = 0;   // the first END line not yet passed
    std::size_t after = 0;  // the end of the last block
    for (const auto& [begin, labelEnd] : begins) {
        if (begin < after) continue;
        while (next < ends.size() && ends[next].first < labelEnd) ++next;
        // No END after this BEGIN: none after any later one either.
        if (next == ends.size()) break;
        regions.emplace_back(begin, ends[next].second);
        after = ends[next].second;
    }
    return regions;
}

std::vector<Region> privateKeyRest(std::string_view text) {
    const auto begins = labelledLines(text, "-----BEGIN ");
    if (begins.empty()) return {};
    return {{begins.front().first, text.size()}};
}

std::size_t runEnd(std::string_view text, std::size_t at, bool (*isRunChar)(char)) {
    while (at < text.size() && isRunChar(text[at])) ++at;
    return at;
}

}  // namespace qevkit::IvuRedaction::SecretRegions
