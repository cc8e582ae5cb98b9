/*
 * Routes a finding to a company role: first by its domain, then by its file path against glob
 * patterns, and otherwise to cto as unrouted. The constructor compiles the table once. It
 * lower-cases domains into a map and cuts each path pattern into per-component parts, whose pieces
 * are the literal text between stars. route lower-cases the finding the same way, so every later
 * comparison is a plain comparison of UTF-8 bytes. Among matching patterns the heaviest wins,
 * weight being the pattern's character count without stars, and the earliest wins a tie.
 */
#include <algorithm>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "qevkit/crew/routing/crew_routing.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::crew {

namespace {

// The Unicode default lower-case mapping, whatever the user's language.
std::string routingLower(std::string_view text) { return UnicodeText::lowercased(text); }

// Besides tab to carriage return and U+0085, trims every Unicode space, line or paragraph
// separator.
bool routingIsTrimmed(UChar32 c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    const int8_t type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// Always yields at least one piece and keeps empties: "a//b" gives "a", "" and "b", and "" gives
// one empty piece.
std::vector<std::string> routingSplit(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

// A single piece means the pattern segment had no star, so the component must equal it. Otherwise
// the first piece must be a prefix and the last a suffix, without overlapping, and each middle
// piece is found leftmost, in order. Example: the pieces "", ".test." and "" match "app.test.ts".
bool routingNameMatches(const std::vector<std::string>& pieces, std::string_view component) {
    if (pieces.size() == 1) return component == pieces.front();
    const std::string& first = pieces.front();
    const std::string& last = pieces.back();
    if (component.size() < first.size() + last.size()) return false;
    if (!component.starts_with(first) || !component.ends_with(last)) return false;
    std::size_t from = first.size();
    const std::size_t limit = component.size() - last.size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (piece.empty()) continue;
        // substr(0, limit) keeps a middle piece from reaching into the suffix the last piece
        // already claimed.
        const std::size_t at = component.substr(0, limit).find(piece, from);
        if (at == std::string_view::npos) return false;
        from = at + piece.size();
    }
    return true;
}

// Backtracks recursively, matching parts from index part against components from at; it succeeds
// only when both run out together.
bool routingMatchFrom(const std::vector<CrewRouter::PathPattern::Part>& parts, std::size_t part,
                      const std::vector<std::string>& components, std::size_t at) {
    if (part == parts.size()) return at == components.size();
    const CrewRouter::PathPattern::Part& current = parts[part];
    if (!current.globstar) {
        if (at >= components.size() || !routingNameMatches(current.pieces, components[at])) return false;
        return routingMatchFrom(parts, part + 1, components, at + 1);
    }
    if (part + 1 == parts.size()) return at < components.size();
    // Tries every split point, starting with consuming nothing.
    for (std::size_t next = at; next <= components.size(); ++next)
        if (routingMatchFrom(parts, part + 1, components, next)) return true;
    return false;
}

CrewRouter::PathPattern routingCompile(const std::string& text, CompanyRole role) {
    CrewRouter::PathPattern pattern;
    pattern.text = text;
    pattern.role = role;
    icu::UnicodeString withoutStars = IcuUtf8::unicode(text);
    withoutStars.findAndReplace(icu::UnicodeString(u"*"), icu::UnicodeString());
    pattern.weight = withoutStars.countChar32();
    // Empty segments are dropped, so leading, trailing or doubled slashes add no parts; only a
    // segment that is exactly "**" becomes a globstar.
    for (std::string& segment : routingSplit(routingLower(text), '/')) {
        if (segment.empty()) continue;
        CrewRouter::PathPattern::Part part;
        if (segment == "**")
            part.globstar = true;
        else
            part.pieces = routingSplit(segment, '*');
        pattern.parts.push_back(std::move(part));
    }
    return pattern;
}

}  // namespace

CrewRouter::CrewRouter(const std::vector<CrewRouteRow>& table) {
    for (const CrewRouteRow& row : table)
        for (const std::string& domain : row.domains) domains_.emplace(routingLower(domain), row.role);
    // Patterns stay in table order, which is what lets route prefer the earlier pattern on a tie.
    for (const CrewRouteRow& row : table)
        for (const std::string& path : row.paths) patterns_.push_back(routingCompile(path, row.role));
}

std::vector<std::string> CrewRouter::pathComponents(std::string_view path) {
    std::vector<std::string> out;
    for (std::string& component : routingSplit(path, '/')) {
        // ".." is kept as an ordinary component, not resolved.
        if (component.empty() || component == ".") continue;
        out.push_back(routingLower(component));
    }
    return out;
}

std::string CrewRouter::normalisedDomain(const std::optional<std::string>& domain) {
    if (!domain) return "code";
    // ASCII text takes a byte-only path; the Unicode path below also trims U+0085 and the Unicode
    // separators.
    if (UnicodeText::isAscii(*domain)) {
        // The ASCII characters trimmed below: tab to carriage return and the space.
        const auto isTrimmed = [](char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); };
        std::string_view text = *domain;
        while (!text.empty() && isTrimmed(text.front())) text.remove_prefix(1);
        while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
        return text.empty() ? std::string("code") : routingLower(text);
    }
    const icu::UnicodeString u = IcuUtf8::unicode(*domain);
    int32_t start = 0;
    int32_t end = u.length();
    while (start < end && routingIsTrimmed(u.char32At(start))) start = u.moveIndex32(start, 1);
    while (end > start) {
        const int32_t before = u.moveIndex32(end, -1);
        if (!routingIsTrimmed(u.char32At(before))) break;
        end = before;
    }
    // A domain that is blank after trimming is treated as no domain.
    if (start == end) return "code";
    return routingLower(IcuUtf8::utf8(icu::UnicodeString(u, start, end - start)));
}

bool CrewRouter::matches(const PathPattern& pattern, const std::vector<std::string>& components) {
    // Without a globstar a pattern takes one component per part and must end
    // with the path, so it can only start that many components from the end.
    const bool fixedLength = std::none_of(pattern.parts.begin(), pattern.parts.end(),
                                          [](const PathPattern::Part& part) { return part.globstar; });
    // An empty pattern never matches, and neither does a pattern with more parts than the path has
    // components.
    if (fixedLength)
        return !pattern.parts.empty() && pattern.parts.size() <= components.size() &&
               routingMatchFrom(pattern.parts, 0, components, components.size() - pattern.parts.size());
    // With a globstar the pattern may start at any component; an empty path matches nothing here.
    for (std::size_t start = 0; start < components.size(); ++start)
        if (routingMatchFrom(pattern.parts, 0, components, start)) return true;
    return false;
}

CrewRoute CrewRouter::route(const CrewFindingRef& finding) const {
    const std::string domain = normalisedDomain(finding.domain);
    // A domain hit wins over any path match, however specific.
    if (const auto found = domains_.find(domain); found != domains_.end())
        return {CrewRoute::Match::byDomain(domain), found->second};
    if (finding.file) {
        const std::vector<std::string> components = pathComponents(*finding.file);
        const PathPattern* kept = nullptr;
        for (const PathPattern& pattern : patterns_) {
            // Skips patterns that cannot beat the one already kept; the <= keeps the earliest
            // among equal weights and saves needless matching.
            if (kept && pattern.weight <= kept->weight) continue;
            if (matches(pattern, components)) kept = &pattern;
        }
        if (kept) return {CrewRoute::Match::byPath(kept->text), kept->role};
    }
    // Reached with no domain hit and either no file or no path match.
    return {CrewRoute::Match::unrouted(), CompanyRole::cto};
}

}  // namespace qevkit::crew
