/*
 * Builds the effective bylaw text from the enterprise, group and device layers and names it by
 * SHA-256. It also wraps a body between BEGIN and END markers and merges that block into an agent
 * file. `markerBlock` writes the hash and version into the BEGIN line, where `extractHash` reads
 * them back. `firstBlock` locates an existing block, so `mergeMarkerBlock` can replace it in place
 * or append a new one.
 */
#include "qevkit/bylaw/compose/bylaw_compose.h"

#include <array>
#include <utility>

#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::BylawService {

namespace {

// Marker text inside a body is rewritten with an underscore instead of the space after BEGIN or
// END, so `firstBlock` and the crew placement no longer match it. No replacement contains any of
// the four markers, so a later pass cannot re-match an earlier pass's output.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kNeutralisedMarkers{{
    {"<!-- BEGIN VANTOREL_CREW -->", "<!-- BEGIN_VANTOREL_CREW (neutralized: marker inside body) -->"},
    {"<!-- END VANTOREL_CREW -->", "<!-- END_VANTOREL_CREW (neutralized: marker inside body) -->"},
    {"<!-- END VANTOREL_BYLAW -->", "<!-- END_VANTOREL_BYLAW (neutralized: marker inside body) -->"},
    {"<!-- BEGIN VANTOREL_BYLAW", "<!-- BEGIN_VANTOREL_BYLAW (neutralized: marker inside body)"},
}};

// Copies the text piece by piece and resumes the search just past each match, so replaced text is
// never searched again.
std::string composeReplacedAll(std::string text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t found = text.find(from, at);
        if (found == std::string::npos) break;
        out.append(text, at, found - at);
        out += to;
        at = found + from.size();
    }
    out.append(text, at, std::string::npos);
    return out;
}

// Trims only line breaks (not blanks or tabs) at both ends.
std::string_view composeTrimmedNewlines(std::string_view text) {
    auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    while (!text.empty() && isBreak(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBreak(text.back())) text.remove_suffix(1);
    return text;
}

void composeScope(std::vector<std::string>& lines, std::optional<std::string>& layerHash,
                  std::vector<std::string>& ranks, std::string_view scope, std::string_view rank,
                  std::string_view version, std::string_view title, std::string_view body) {
    // A layer whose body is blank after trimming is skipped entirely: it gets no hash, no rank and
    // no section.
    const std::string_view trimmed = UnicodeText::trimmed(body);
    if (trimmed.empty()) return;
    // The layer hash covers only the trimmed body, not the heading or version line.
    layerHash = hash(trimmed);
    ranks.emplace_back(rank);
    lines.push_back("## Scope: " + std::string(scope));
    lines.emplace_back();
    lines.push_back("_version " + std::string(version) + " \u00B7 " + std::string(title) + "_");
    lines.emplace_back();
    lines.emplace_back(trimmed);
    lines.emplace_back();
}

}  // namespace

std::string hash(std::string_view text) { return sha256Hex(text); }

EffectiveCompose composeEffective(const BylawDocument& doc) {
    EffectiveCompose out;
    std::vector<std::string> lines{
        "# Vantorel Effective Bylaw (Session Law)",
        "",
        "> Hierarchy: **Enterprise \u203A Group \u203A Device**. Lower scopes cannot supersede higher ones.",
        "> Device does not supersede Group. Group does not supersede Enterprise.",
        "",
    };
    // Layers are laid in the fixed order enterprise, group, device, so `ranks` lists the
    // contributors in that order; the device layer comes from the document's own fields.
    if (doc.enterprise)
        composeScope(lines, out.enterpriseHash, out.ranks, "Enterprise", "enterprise", doc.enterprise->version,
                     doc.enterprise->title, doc.enterprise->bodyMarkdown);
    if (doc.group)
        composeScope(lines, out.groupHash, out.ranks, "Group", "group", doc.group->version, doc.group->title,
                     doc.group->bodyMarkdown);
    composeScope(lines, out.deviceHash, out.ranks, "Device", "device", doc.version, doc.title, doc.bodyMarkdown);
    // When no layer contributes, a placeholder line keeps the body from holding only the header.
    if (out.ranks.empty()) {
        lines.emplace_back("_No bylaw layers present._");
        lines.emplace_back();
    }
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    // The body is trimmed and given exactly one trailing newline before hashing, so the effective
    // hash names exactly these bytes.
    out.body = std::string(UnicodeText::trimmed(joined)) + "\n";
    out.effectiveHash = hash(out.body);
    // An enforced enterprise or group layer makes the bylaw enforced even when its body is blank,
    // while the device flag counts only when the device body has visible text.
    const bool deviceCounts = UnicodeText::hasNonWhitespace(doc.bodyMarkdown) && doc.enforced;
    out.enforced = (doc.enterprise && doc.enterprise->enforced) || (doc.group && doc.group->enforced) || deviceCounts;
    return out;
}

std::string markerBlock(std::string_view body, std::string_view version, std::string_view blockHash) {
    std::string neutral(UnicodeText::trimmed(body));
    for (const auto& [marker, replacement] : kNeutralisedMarkers)
        neutral = composeReplacedAll(std::move(neutral), marker, replacement);
    std::string block;
    block.reserve(neutral.size() + 160);
    block += kBeginMarkerPrefix;
    block += " hash=";
    block += blockHash;
    block += " version=";
    block += version;
    block += " -->\n";
    block += neutral;
    block += '\n';
    block += kEndMarker;
    return block;
}

std::optional<BlockSpan> firstBlock(std::string_view text) {
    // A BEGIN counts only with its own END after it and no other BEGIN
    // between: a stray BEGIN in the user's text (a copy cut short, a line
    // left from an old install) neither hides our block nor makes it swallow
    // the user's lines up to our END. A stray END before any BEGIN closes
    // nothing, so a block appended after such a file is found again.
    for (std::size_t begin = text.find(kBeginMarkerPrefix); begin != std::string_view::npos;) {
        const std::size_t end = text.find(kEndMarker, begin + kBeginMarkerPrefix.size());
        // With no END after this BEGIN, no later BEGIN can have one either, so the search ends
        // here.
        if (end == std::string_view::npos) return std::nullopt;
        const std::size_t next = text.find(kBeginMarkerPrefix, begin + kBeginMarkerPrefix.size());
        // Example: a BEGIN at 0, another BEGIN at 40 and an END at 90. Because `next` (40) comes
        // before `end`, the search restarts at 40, and the span returned runs from 40 to just past
        // the END.
        if (next == std::string_view::npos || next > end) return BlockSpan{begin, end + kEndMarker.size()};
        begin = next;
    }
    return std::nullopt;
}

std::string mergeMarkerBlock(std::string_view existing, std::string_view body, std::string_view version,
                             std::string_view blockHash) {
    const std::string block = markerBlock(body, version, blockHash);
    // The block replaces the found span exactly; the text before and after it is kept untouched,
    // and no newline is added around the block.
    if (const auto span = firstBlock(existing)) {
        std::string out;
        out.reserve(existing.size() + block.size());
        out.append(existing.substr(0, span->begin));
        out += block;
        out.append(existing.substr(span->end));
        return out;
    }
    // No well-formed block (a marker missing, or END before BEGIN): a fresh
    // block goes after the text, which stays as it is.
    if (!UnicodeText::hasNonWhitespace(existing)) return block + "\n";
    // Leading and trailing line breaks are dropped, so exactly one blank line separates the user's
    // text from the appended block.
    std::string out(composeTrimmedNewlines(existing));
    out += "\n\n";
    out += block;
    out += '\n';
    return out;
}

std::optional<std::string> extractHash(std::string_view fileContents) {
    // Takes the first "hash=" anywhere in the file, not only in a BEGIN line, and accepts
    // upper-case hex digits as well.
    const std::size_t at = fileContents.find("hash=");
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = fileContents.substr(at + 5);
    std::size_t length = 0;
    while (length < rest.size()) {
        const char c = rest[length];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) break;
        ++length;
    }
    if (length < 16) return std::nullopt;
    return std::optional<std::string>(std::in_place, rest.substr(0, length));
}

std::string_view cursorFrontMatter() {
    return "---\n"
           "description: Vantorel Global Bylaw \u2014 process law for coding agents (effective E\u203AG\u203AD)\n"
           "globs:\n"
           "alwaysApply: true\n"
           "---\n"
           "\n";
}

}  // namespace qevkit::BylawService
