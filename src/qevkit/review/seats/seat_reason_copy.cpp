/*
 * Turns a seat's raw failure reason into short user copy. plain() lower-cases the trimmed reason
 * and tests known phrases and an HTTP status in a fixed order, returning a localised sentence on
 * the first match. Anything unmatched goes through cleaned(), which strips links, paths, file
 * names and constants, and tidies blanks and punctuation. It also caps the length in
 * user-perceived characters and capitalises the first one. The patterns are compiled once, in
 * function-local statics.
 */
#include "qevkit/review/seats/seat_reason_copy.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <charconv>
#include <memory>
#include <optional>
#include <vector>

#include "qevkit/foundation/core/icu_pattern.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::SeatReasonCopy {

namespace {

const IcuPattern& httpStatusPattern() {
    static const IcuPattern pattern(R"(\bhttp (\d{3})\b)");
    return pattern;
}

const IcuPattern& timedOutAfterPattern() {
    static const IcuPattern pattern(R"(timed out after (\d+)\s*s)");
    return pattern;
}

// The debris a reason loses, in the order it is removed.
const std::vector<std::unique_ptr<IcuPattern>>& debrisPatterns() {
    // Order matters here. URLs go before the bare-path pattern, which would otherwise cut them at
    // their first slash. Parenthesised docs paths go before bare ones, so that their parentheses
    // go with them.
    static const auto patterns = [] {
        std::vector<std::unique_ptr<IcuPattern>> list;
        for (const char* p : {
                 R"(\[[^\]]*\])",
                 R"(https?://\S+)",
                 R"(\(\s*docs/[^)]*\))",
                 R"(\bdocs/\S+)",
                 R"(\b[\w.-]+\.(?:env|json|mjs|cjs|js|ts|swift|sh|md|ya?ml|toml|plist|lock)\b)",
                 R"(\.env\b)",
                 R"(\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\b)",
                 R"((?:~|\.{1,2})?/[^\s,;:()]+)",
             })
            list.push_back(std::make_unique<IcuPattern>(p));
        return list;
    }();
    return patterns;
}

// Takes the three digits after "http " as a whole word: "http 503 upstream" gives 503. A status of
// 200 counts as no status.
std::optional<int> httpStatus(std::string_view lowered) {
    const auto digits = httpStatusPattern().firstGroup(lowered, 1);
    if (!digits) return std::nullopt;
    int code = 0;
    const auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), code);
    if (error != std::errc() || end != digits->data() + digits->size() || code == 200) return std::nullopt;
    return code;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string t(const char* key, const L10nArgs& args = {}) { return L10n::shared().t(key, args); }

bool isEdgePunctuation(UChar32 c) { return c == ':' || c == ';' || c == ',' || c == '.' || c == '-' || c == 0x2014; }

// Trims code points matching `trim` from both ends.
template <class Predicate>
std::string trimmedBy(const icu::UnicodeString& text, Predicate trim) {
    // Walks by code point with moveIndex32, so a surrogate pair is never split.
    std::int32_t start = 0;
    std::int32_t end = text.length();
    while (start < end && trim(text.char32At(start))) start = text.moveIndex32(start, 1);
    while (end > start) {
        const std::int32_t previous = text.moveIndex32(end, -1);
        if (!trim(text.char32At(previous))) break;
        end = previous;
    }
    std::string out;
    text.tempSubStringBetween(start, end).toUTF8String(out);
    return out;
}

using IcuUtf8::unicode;

// The offsets at which each user-perceived character starts, and the end.
std::vector<std::int32_t> characterBounds(const icu::UnicodeString& text) {
    std::vector<std::int32_t> bounds;
    UErrorCode status = U_ZERO_ERROR;
    // Character bounds follow grapheme clusters under the root locale, so a base letter and its
    // combining mark count as one character.
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        // If the iterator cannot be created, every code point counts as a character.
        for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) bounds.push_back(i);
        bounds.push_back(text.length());
        return bounds;
    }
    it->setText(text);
    // The list starts at 0 and ends at the text length, so the character count is its size minus
    // one; empty text gives a single bound.
    for (std::int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next()) bounds.push_back(b);
    return bounds;
}

// Every "←" becomes one blank.
std::string replacingArrows(std::string_view text) {
    constexpr std::string_view arrow = "←";
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // The arrow is matched as its UTF-8 bytes. Other bytes are copied one by one, so
        // multi-byte characters pass through intact.
        if (text.substr(at, arrow.size()) == arrow) {
            out.push_back(' ');
            at += arrow.size();
        } else {
            out.push_back(text[at++]);
        }
    }
    return out;
}

}  // namespace

std::string cleaned(std::string_view input) {
    std::string text(input);
    // Each debris match becomes a blank, so the words on either side stay apart until blank runs
    // are collapsed below.
    for (const auto& pattern : debrisPatterns()) text = pattern->replaceAll(text, " ");
    static const IcuPattern workerName(R"((?i)\bqev\b)");
    // The worker's name is replaced case-insensitively, and only as a whole word.
    text = workerName.replaceAll(text, "review");
    text = replacingArrows(text);
    static const IcuPattern blankBeforePunctuation(R"(\s+([:;,.]))");
    text = blankBeforePunctuation.replaceAll(text, "$1");
    static const IcuPattern emptyParentheses(R"(\(\s*\))");
    text = emptyParentheses.replaceAll(text, " ");
    static const IcuPattern blankRun(R"(\s{2,})");
    text = blankRun.replaceAll(text, " ");

    icu::UnicodeString u = unicode(text);
    // Both ends lose whitespace and edge punctuation, such as a trailing period or a leading dash.
    text = trimmedBy(u, [](UChar32 c) { return u_isUWhiteSpace(c) || isEdgePunctuation(c); });
    u = unicode(text);

    auto bounds = characterBounds(u);
    const std::size_t characters = bounds.size() - 1;
    // When the text is too long, keep the first maxLength - 1 characters and cut back to their
    // last space when there is one. Then trim and add the ellipsis, so the result has at most
    // maxLength characters. Bounds are rebuilt for the shortened text.
    if (characters > maxLength) {
        icu::UnicodeString head = u.tempSubStringBetween(0, bounds[maxLength - 1]);
        const std::int32_t lastBlank = head.lastIndexOf(static_cast<char16_t>(' '));
        if (lastBlank >= 0) head.truncate(lastBlank);
        text = trimmedBy(head, [](UChar32 c) { return u_isblank(c) || isEdgePunctuation(c); }) + "…";
        u = unicode(text);
        bounds = characterBounds(u);
    }

    // Empty text has a single bound and is returned as is; otherwise only the first character is
    // upper-cased.
    if (bounds.size() < 2) return text;
    icu::UnicodeString first = u.tempSubStringBetween(0, bounds[1]);
    first.toUpper(icu::Locale::getRoot());
    std::string out;
    first.toUTF8String(out);
    u.tempSubStringBetween(bounds[1]).toUTF8String(out);
    return out;
}

std::string plain(std::string_view reason) {
    const std::string_view trimmedReason = UnicodeText::trimmed(reason);
    const std::string lowered = UnicodeText::lowercased(trimmedReason);
    const std::string_view s = lowered;
    const auto code = httpStatus(s);

    // The order decides which sentence wins. The daily and total key limits come before the plain
    // one, status 402 before the credit phrases, and a timeout with seconds before the bare
    // timeout.
    if (contains(s, "key limit") && contains(s, "daily")) return t("qev.seatReason.keyDailyLimit");
    if (contains(s, "key limit") && contains(s, "total")) return t("qev.seatReason.keyTotalLimit");
    if (contains(s, "key limit")) return t("qev.seatReason.keyLimit");
    if (code == 402) return t("qev.seatReason.outOfCredits402");
    if (contains(s, "insufficient credits") || contains(s, "more credits")) return t("qev.seatReason.outOfCredits");
    if (contains(s, "pre-flight refused")) return t("qev.seatReason.preflightRefused");
    if (contains(s, "budget exhausted") || contains(s, "max_budget")) return t("qev.seatReason.spendingCap");
    if (contains(s, "reasoning consumed the output budget")) return t("qev.seatReason.reasoningBudget");
    if (contains(s, "truncated at the output cap")) return t("qev.seatReason.outputCap");
    if (contains(s, "no parsable json")) return t("qev.seatReason.noReadableVerdict");
    if (contains(s, "contextwindowexceeded") || contains(s, "input token limit") || contains(s, "context length"))
        return t("qev.seatReason.contextWindow");
    if (auto seconds = timedOutAfterPattern().firstGroup(s, 1))
        return t("qev.seatReason.timedOutAfterSeconds", {{"seconds", *seconds}});
    if (contains(s, "timed out")) return t("qev.seatReason.timedOut");
    if (contains(s, "fetch failed") || contains(s, "econnreset") || contains(s, "enotfound") || contains(s, "network"))
        return t("qev.seatReason.unreachable");
    if (contains(s, "files truncated")) return t("qev.seatReason.filesTruncated");
    if (contains(s, "uncommitted work")) return t("qev.seatReason.uncommittedWork");
    if (contains(s, "claude-cli") || contains(s, "agentic")) return t("qev.seatReason.agentTool");
    if (contains(s, "obsidian.enabled") || s.starts_with("disabled")) return t("qev.seatReason.turnedOff");
    if (contains(s, "obsidian.scopes")) return t("qev.seatReason.notTurnedOnForScope");
    if (contains(s, "not a standalone review")) return t("qev.seatReason.notStandalone");
    if (contains(s, "not part of this review")) return t("qev.seatReason.noReasonRecorded");
    if (s.starts_with("missing from the record")) return t("qev.seatReason.missingFromRecord");
    // These three match only the whole lowered reason.
    if (s == "did not finish") return t("qev.seatReason.didNotFinish");
    if (s == "did not run") return t("qev.seatReason.didNotRun");
    if (s == "declined before it ran") return t("qev.seatReason.declinedBeforeItRan");

    const std::string clean = cleaned(trimmedReason);
    // Without a status, the cleaned text is shown, or did-not-finish when cleaning leaves nothing.
    if (!code) return clean.empty() ? t("qev.seatReason.didNotFinish") : clean;
    // A long message says more than its status.
    if (characterBounds(unicode(trimmedReason)).size() - 1 >= 41 && !clean.empty()) return clean;
    if (*code == 429) return t("qev.seatReason.rateLimit429");
    if (*code >= 500 && *code <= 599) return t("qev.seatReason.providerError", {{"code", std::to_string(*code)}});
    // Any other status, such as 404, reads as a rejection with its code.
    return t("qev.seatReason.providerRejected", {{"code", std::to_string(*code)}});
}

}  // namespace qevkit::SeatReasonCopy
