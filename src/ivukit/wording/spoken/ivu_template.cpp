/*
 * Fills the voice catalogue's line templates and maps template kinds to and from their raw keys.
 * fill copies the text and replaces each brace-enclosed slot name with a value from IvuSlots.
 * templateSlotValue turns that value into spoken words through the IvuSpoken helpers. A template
 * with an unclosed brace, an unknown slot or an empty value gives none, so no line is produced
 * with a gap in it. forReview picks the kind from a review's honest state and whether its findings
 * were counted.
 */
#include "ivukit/wording/spoken/ivu_template.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit {

namespace {

// The order must follow IvuTemplateKind's enumerators, because rawValue indexes this array by the
// enum value.
constexpr std::array<std::string_view, 8> kTemplateKindRaw{
    "review.neverOpened",       "review.partiallyReviewed", "review.completeClean", "review.findingsCounted",
    "review.findingsUncounted", "unavailable.any",          "finding.headline",     "finding.plain"};

std::optional<std::string> templateSlotValue(std::string_view name, const IvuSlots& s) {
    // An empty value counts as missing, so fill fails rather than leaving a blank.
    auto nonEmpty = [](std::optional<std::string> v) -> std::optional<std::string> {
        if (!v || v->empty()) return std::nullopt;
        return v;
    };
    if (name == "project") return nonEmpty(s.project);
    if (name == "count") return s.count ? nonEmpty(IvuSpoken::count(*s.count)) : std::nullopt;
    // The capitalised slot names give the same value with its first letter upper-cased, for use at
    // a sentence start.
    if (name == "Count")
        return s.count ? nonEmpty(IvuSpoken::capitalizedFirst(IvuSpoken::count(*s.count))) : std::nullopt;
    // Only a count of 1 is singular, so a count of 0 gives "findings".
    if (name == "findings")
        return s.count ? std::optional<std::string>(*s.count == 1 ? "finding" : "findings") : std::nullopt;
    if (name == "severity") return s.severity ? nonEmpty(IvuSpoken::severity(*s.severity)) : std::nullopt;
    if (name == "Severity")
        return s.severity ? nonEmpty(IvuSpoken::capitalizedFirst(IvuSpoken::severity(*s.severity))) : std::nullopt;
    if (name == "reason") return s.reason ? nonEmpty(std::string(s.reason->phrase())) : std::nullopt;
    if (name == "Reason") return s.reason ? nonEmpty(IvuSpoken::capitalizedFirst(s.reason->phrase())) : std::nullopt;
    if (name == "headline") return s.headline ? nonEmpty(IvuSpoken::withoutTerminalStop(*s.headline)) : std::nullopt;
    if (name == "lane") return nonEmpty(s.lane);
    if (name == "what") return s.what ? nonEmpty(IvuSpoken::withoutTerminalStop(*s.what)) : std::nullopt;
    if (name == "why") return s.why ? nonEmpty(IvuSpoken::withoutTerminalStop(*s.why)) : std::nullopt;
    if (name == "next") return s.next ? nonEmpty(IvuSpoken::withoutTerminalStop(*s.next)) : std::nullopt;
    // An unknown slot name gives none, which makes fill fail.
    return std::nullopt;
}

}  // namespace

namespace IvuTemplateKinds {

std::string_view rawValue(IvuTemplateKind kind) { return kTemplateKindRaw[static_cast<std::size_t>(kind)]; }

std::optional<IvuTemplateKind> fromRawValue(std::string_view raw) {
    // Only kinds listed in required can be found from a raw key.
    for (IvuTemplateKind kind : required)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

IvuTemplateKind forReview(qevkit::HonestState::Kind state, bool counted) {
    using K = qevkit::HonestState::Kind;
    switch (state) {
        case K::neverOpened: return IvuTemplateKind::neverOpened;
        case K::partiallyReviewed: return IvuTemplateKind::partiallyReviewed;
        case K::completeClean: return IvuTemplateKind::completeClean;
        case K::completeWithFindings:
            return counted ? IvuTemplateKind::findingsCounted : IvuTemplateKind::findingsUncounted;
    }
    // This return covers a state value outside the listed enumerators.
    return IvuTemplateKind::neverOpened;
}

}  // namespace IvuTemplateKinds

// For example, "{Count} {findings} in {project}." with count 3 and project "app" gives "Three
// findings in app.".
std::optional<std::string> IvuTemplate::fill(std::string_view text, const IvuSlots& slots) {
    std::string out;
    std::string_view rest = text;
    while (true) {
        const std::size_t open = rest.find('{');
        if (open == std::string_view::npos) {
            out += rest;
            return out;
        }
        out += rest.substr(0, open);
        const std::size_t close = rest.find('}', open + 1);
        // An open brace with no close fails. A lone '}' is copied as text, and "{a{b}" looks up
        // the name "a{b", which is unknown.
        if (close == std::string_view::npos) return std::nullopt;
        const std::optional<std::string> value = templateSlotValue(rest.substr(open + 1, close - open - 1), slots);
        if (!value) return std::nullopt;
        out += *value;
        rest = rest.substr(close + 1);
    }
}

namespace IvuSpoken {

std::string count(int n) {
    static constexpr std::array<std::string_view, 13> kWords{
        "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve"};
    // Only 0 to 12 are spelled out, so 13 gives "13" and -1 gives "-1".
    if (n >= 0 && n <= 12) return std::string(kWords[static_cast<std::size_t>(n)]);
    return std::to_string(n);
}

std::string severity(std::string_view s) {
    const std::string upper = qevkit::UnicodeText::uppercased(s);
    if (upper == "CRITICAL") return "critical";
    if (upper == "HIGH") return "high";
    // Unknown severities come back lower-cased, so "Urgent" gives "urgent".
    if (upper == "MED" || upper == "MEDIUM") return "medium";
    if (upper == "LOW") return "low";
    if (upper == "INFO") return "informational";
    return qevkit::UnicodeText::lowercased(s);
}

std::string capitalizedFirst(std::string_view s) {
    if (s.empty()) return {};
    // The first code point's length in UTF-8.
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(s[0]);
    // The lead byte gives the length: 0xF0 and up means four bytes, 0xE0 three, 0xC0 two. ASCII
    // and stray continuation bytes count as one.
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    // The min keeps a truncated multi-byte prefix from reading past the end.
    length = std::min(length, s.size());
    return qevkit::UnicodeText::uppercased(s.substr(0, length)) + std::string(s.substr(length));
}

std::string withoutTerminalStop(std::string_view s) {
    std::string out(qevkit::UnicodeText::trimmed(s));
    // Only one trailing full stop is removed, after trimming, so "Done.. " gives "Done.".
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

}  // namespace IvuSpoken

}  // namespace ivukit
