/*
 * Wraps one compiled ICU regular expression. The constructor compiles it and leaves the pointer
 * null on failure. Each query converts the UTF-8 text to an ICU string, makes a fresh matcher over
 * it and turns the result back into UTF-8. Any ICU failure gives none or, for replaceAll, the text
 * unchanged.
 */
#include "qevkit/foundation/core/icu_pattern.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "qevkit/foundation/core/icu_utf8.h"

namespace qevkit {

using IcuUtf8::unicode;
using IcuUtf8::utf8;

IcuPattern::IcuPattern(std::string_view pattern, Case letterCase) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const uint32_t flags = letterCase == Case::insensitive ? UREGEX_CASE_INSENSITIVE : 0;
    pattern_.reset(icu::RegexPattern::compile(unicode(pattern), flags, parseError, status));
    // Only the status decides; the parse error's details are not reported. Resetting keeps valid()
    // false after a failed compile.
    if (U_FAILURE(status)) pattern_.reset();
}

IcuPattern::~IcuPattern() = default;

std::optional<bool> IcuPattern::foundIn(std::string_view text) const {
    if (!pattern_) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher reads this string in place rather than copying it, so it must outlive the
    // matcher.
    const icu::UnicodeString input = unicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return std::nullopt;
    // find searches anywhere in the text; the whole text need not match.
    const bool found = matcher->find(status);
    if (U_FAILURE(status)) return std::nullopt;
    return found;
}

std::optional<std::string> IcuPattern::firstGroup(std::string_view text, int group) const {
    if (!pattern_) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = unicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
    if (U_FAILURE(status) || !matcher || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    // A start of -1 means the group took no part in the match, as an optional group may not; a
    // group number past the pattern's groups fails through the status.
    if (matcher->start(group, status) < 0 || U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString captured = matcher->group(group, status);
    if (U_FAILURE(status)) return std::nullopt;
    return utf8(captured);
}

std::string IcuPattern::replaceAll(std::string_view text, std::string_view replacement) const {
    if (!pattern_) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = unicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return std::string(text);
    // The replacement is parsed by ICU, so "$1" inserts group 1.
    icu::UnicodeString out = matcher->replaceAll(unicode(replacement), status);
    if (U_FAILURE(status)) return std::string(text);
    return utf8(out);
}

}  // namespace qevkit
