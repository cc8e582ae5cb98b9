/*
 * Finds the severity word and the code places an answer's text names, using ICU regular
 * expressions through IvuRegex. places runs two passes into one list: first a pattern built from
 * the localized where-sentence, then the fixed file:line pattern, with richLineCollect dropping
 * repeats across both. Matched paths are cut to their last component and the line digits are
 * parsed on their own, so a place can carry a file without a line.
 */
#include "ivukit/chat/model/ivu_rich_line.h"

#include <charconv>
#include <memory>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "ivukit/wording/words/ivu_regex.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit::IvuRichLine {

namespace {

// A failed group read yields an empty string, which richLineCollect treats as no file.
std::string richLineGroup(const icu::RegexMatcher& matcher, int group) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = matcher.group(group, status);
    std::string out;
    if (U_SUCCESS(status)) text.toUTF8String(out);
    return out;
}

std::optional<int> richLineNumber(const std::string& digits) {
    int value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [at, error] = std::from_chars(digits.data(), end, value, 10);
    // Empty digits, a value too large for int or any trailing character give no line.
    if (digits.empty() || error != std::errc{} || at != end) return std::nullopt;
    return value;
}

std::string richLineLastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    // Only '/' separates components: 'a/b/main.py' becomes 'main.py'.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every match of `pattern` with both groups taken, appended once each.
void richLineCollect(const IvuRegex::Compiled& pattern, const icu::UnicodeString& text,
                     std::vector<IvuPlaceRef>& found) {
    if (!pattern) return;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status) || !matcher) return;
    while (matcher->find(status) && U_SUCCESS(status)) {
        // A group that took no part in the match reports start −1, and such matches are skipped.
        if (matcher->start(1, status) < 0 || matcher->start(2, status) < 0) continue;
        IvuPlaceRef place{richLineLastComponent(richLineGroup(*matcher, 1)),
                          richLineNumber(richLineGroup(*matcher, 2))};
        if (place.file.empty()) continue;
        bool seen = false;
        // Repeats are found by a linear scan, which keeps places in the order they were first
        // found.
        for (const auto& other : found) seen = seen || other == place;
        if (!seen) found.push_back(std::move(place));
    }
}

// The template escaped as a literal, its two placeholders turned into the
// file and line groups; empty when it lacks either.
std::string richLineTemplatePattern(std::string_view whereTemplate) {
    constexpr std::string_view fileToken = "{{file}}";
    constexpr std::string_view lineToken = "{{line}}";
    if (whereTemplate.find(fileToken) == std::string_view::npos ||
        whereTemplate.find(lineToken) == std::string_view::npos)
        return {};
    std::string pattern;
    std::size_t from = 0;
    while (from < whereTemplate.size()) {
        const auto file = whereTemplate.find(fileToken, from);
        const auto line = whereTemplate.find(lineToken, from);
        // The nearer of the two placeholders is handled first, so they may appear in either order.
        const auto next = std::min(file, line);
        if (next == std::string_view::npos) {
            pattern += IvuRegex::escaped(whereTemplate.substr(from));
            break;
        }
        pattern += IvuRegex::escaped(whereTemplate.substr(from, next - from));
        // The file group is lazy, so it stops at the literal text that follows it in the template.
        pattern += next == file ? R"(([\w.\-/]+?))" : R"((\d{1,6}))";
        // Both tokens are eight characters long, so stepping by fileToken's size skips either one.
        from = next + fileToken.size();
    }
    return pattern;
}

}  // namespace

std::optional<std::string> severity(std::string_view text) {
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    for (const auto word : severityWords) {
        // The letter lookarounds make 'MED' fail inside 'MEDIUM' and 'LOW' inside 'LOWER'; words
        // are tried in list order, so text holding 'LOW' and then 'HIGH' yields 'HIGH'. A regex
        // failure counts as no match.
        const std::string pattern = "(?<![A-Za-z])" + std::string(word) + "(?![A-Za-z])";
        if (IvuRegex::found(pattern, unicode, false).value_or(false)) return std::string(word);
    }
    return std::nullopt;
}

std::vector<IvuPlaceRef> places(std::string_view text, std::string_view whereTemplate) {
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::vector<IvuPlaceRef> found;
    if (const auto pattern = richLineTemplatePattern(whereTemplate); !pattern.empty())
        richLineCollect(IvuRegex::compile(pattern, false), unicode, found);
    // The fixed pattern is compiled once and kept; the template pattern is compiled on every call.
    static const IvuRegex::Compiled colon = IvuRegex::compile(fileLinePattern, false);
    richLineCollect(colon, unicode, found);
    return found;
}

std::string whereTemplate() {
    // Substituting each placeholder with itself keeps both tokens in the translated sentence for
    // richLineTemplatePattern.
    return qevkit::L10n::shared().t("qev.ivu.router.top.where", {{"file", "{{file}}"}, {"line", "{{line}}"}});
}

std::vector<IvuPlaceRef> places(std::string_view text) { return places(text, whereTemplate()); }

}  // namespace ivukit::IvuRichLine
