#include "qevkit/history/bridge/plain_rows.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>

namespace qevkit::history::PlainRows {

namespace {

const icu::RegexPattern& linePattern() {
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError where{};
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                           kLinePattern.data(), static_cast<int32_t>(kLinePattern.size()))),
                                       0, where, status));
        // The pattern is fixed: one that does not compile is a fault of this build.
        if (U_FAILURE(status) || !compiled) std::abort();
        return compiled;
    }();
    return *pattern;
}

std::string groupText(icu::RegexMatcher& matcher, int group) {
    UErrorCode status = U_ZERO_ERROR;
    std::string out;
    matcher.group(group, status).toUTF8String(out);
    return out;
}

std::string trimSpacesAndTabs(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The first word of the role part, words split at single spaces; a part
// without a word stands as it is.
std::string roleOf(const std::string& part) {
    const auto start = part.find_first_not_of(' ');
    if (start == std::string::npos) return part;
    const auto end = part.find(' ', start);
    return part.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::optional<KestruneExchange::Raw> rowWith(icu::RegexMatcher& matcher, std::string_view line) {
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(line.data(), static_cast<int32_t>(line.size())));
    matcher.reset(text);
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher.find(status) || U_FAILURE(status)) return std::nullopt;
    KestruneExchange::Raw row;
    row.ts = groupText(matcher, 1);
    const std::string token = groupText(matcher, 2);
    if (const auto slash = token.rfind('/'); slash != std::string::npos) {
        row.project = token.substr(0, slash);
        row.branch = token.substr(slash + 1);
    } else {
        row.project = token;
        row.branch = "-";
    }
    row.role = roleOf(groupText(matcher, 3));
    row.body = trimSpacesAndTabs(groupText(matcher, 4));
    return row;
}

std::unique_ptr<icu::RegexMatcher> newMatcher() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(linePattern().matcher(status));
    if (U_FAILURE(status)) return nullptr;
    return matcher;
}

}  // namespace

std::optional<KestruneExchange::Raw> rowOf(std::string_view line) {
    auto matcher = newMatcher();
    if (!matcher) return std::nullopt;
    return rowWith(*matcher, line);
}

std::vector<KestruneExchange> parse(std::string_view text) {
    std::vector<KestruneExchange::Raw> rows;
    auto matcher = newMatcher();
    if (!matcher) return {};
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        if (!line.empty())
            if (auto row = rowWith(*matcher, line)) rows.push_back(std::move(*row));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return KestruneExchange::assignStableIds(std::move(rows));
}

}  // namespace qevkit::history::PlainRows
