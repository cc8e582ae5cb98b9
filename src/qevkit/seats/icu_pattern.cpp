/*
 * Wraps one compiled ICU regular expression for UTF-8 text: inputs are converted to ICU strings,
 * matched, and the results converted back to UTF-8. When the pattern fails to compile, no pattern
 * is kept and each method falls back to a default result instead of failing.
 */
#include "qevkit/seats/icu_pattern.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace qevkit {

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

IcuPattern::IcuPattern(std::string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    pattern_.reset(icu::RegexPattern::compile(unicode(pattern), 0, parseError, status));
    // Compile errors are not reported; the methods test for the null pattern instead.
    if (U_FAILURE(status)) pattern_.reset();
}

IcuPattern::~IcuPattern() = default;

std::optional<std::string> IcuPattern::firstGroup(std::string_view text, int group) const {
    if (!pattern_) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = unicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
    if (U_FAILURE(status) || !matcher || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    // A negative start means the group took no part in the match, which gives none; a group that
    // matched empty text gives an empty string. An out-of-range group number fails the status and
    // also gives none.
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
    // The replacement follows ICU syntax, where $n names a group and a backslash escapes; any
    // failure returns the input unchanged.
    icu::UnicodeString out = matcher->replaceAll(unicode(replacement), status);
    if (U_FAILURE(status)) return std::string(text);
    return utf8(out);
}

}  // namespace qevkit
