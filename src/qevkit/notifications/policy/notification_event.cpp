/*
 * Builds a NotificationEvent from a notify queue item by classifying its text and severity. from
 * first handles an item explicitly marked unreviewed. Next it handles a reviewer seat that died,
 * per seatDied; there liveHigh decides whether the text still reports a live HIGH or CRITICAL
 * count. Otherwise the severity word picks the finding kind. classifyIncompleteReason maps free
 * text to a reason by matching whole lowercased words.
 */
#include "qevkit/notifications/policy/notification_event.h"

#include <charconv>
#include <set>

#include <unicode/uchar.h>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

bool NotificationEvent::isCompleteHigh() const {
    // A missing detail counts as an empty word, which never matches.
    const std::string word = detail.value_or("");
    return kind == NotificationKind::findingHigh && examined && !partial && (word == "HIGH" || word == "CRITICAL");
}

bool NotificationEvent::seatDied(std::string_view text, bool partial) {
    // Partial text: an auditor error reported without any "finding(" count.
    if (partial)
        return text.find("auditor error") != std::string_view::npos && text.find("finding(") == std::string_view::npos;
    // Complete text needs both phrases to be present.
    return text.find("PANEL INCOMPLETE") != std::string_view::npos &&
           text.find("did not finish") != std::string_view::npos;
}

std::optional<std::string> NotificationEvent::liveHigh(std::string_view text) {
    std::vector<std::string> tokens;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) tokens.push_back(std::move(current));
        current.clear();
    };
    // Splits on spaces, commas and the two-byte middle dot; every other byte, including other
    // UTF-8, stays inside the token.
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == ',') {
            flush();
            ++i;
        } else if (text.substr(i, 2) == "\xC2\xB7") {  // middle dot
            flush();
            i += 2;
        } else {
            current.push_back(text[i++]);
        }
    }
    flush();
    // Accepts an optional leading + followed only by a whole decimal integer above zero; "0",
    // "-1", "2x" and values that overflow int64 all fail.
    auto positive = [](std::string_view token) {
        if (!token.empty() && token.front() == '+') token.remove_prefix(1);
        if (token.empty()) return false;
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        return error == std::errc{} && end == token.data() + token.size() && value > 0;
    };
    std::optional<std::string> found;
    // Starts at 1 so each severity word has a preceding token. For example, "2 HIGH · 1 CRITICAL"
    // yields tokens 2, HIGH, 1, CRITICAL and returns CRITICAL, while "0 HIGH" returns none.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        if ((tokens[i] == "HIGH" || tokens[i] == "CRITICAL") && positive(tokens[i - 1])) {
            if (tokens[i] == "CRITICAL") return "CRITICAL";
            found = "HIGH";
        }
    }
    return found;
}

NotificationEvent NotificationEvent::from(const QevNotifyQueue::Item& item) {
    NotificationEvent event;
    if (item.project) {
        std::string trimmed(UnicodeText::trimmed(*item.project));
        if (!trimmed.empty()) event.project = std::move(trimmed);
    }
    // The headline is used when present; otherwise the body.
    const std::string text = item.headline.value_or(item.body);
    // Only an explicit reviewed=false takes this branch; an absent flag falls through.
    if (item.reviewed && !*item.reviewed) {
        event.kind = NotificationKind::reviewIncomplete;
        event.reason = classifyIncompleteReason(text);
        return event;
    }
    // A dead seat still yields a finding when the text names a live HIGH or CRITICAL, marked
    // examined and partial.
    if (seatDied(text, item.partial)) {
        event.panelIncomplete = true;
        if (auto word = liveHigh(text)) {
            event.kind = NotificationKind::findingHigh;
            event.detail = word;
            event.examined = true;
            event.partial = true;
        } else {
            event.kind = NotificationKind::reviewIncomplete;
            event.reason = classifyIncompleteReason(text);
        }
        return event;
    }
    // An empty severity leaves detail unset.
    if (item.severity && !item.severity->empty()) event.detail = item.severity;
    const std::string severity = item.severity.value_or("");
    // Any other severity, including an absent or unknown one, becomes findingHigh.
    if (severity == "MED" || severity == "MEDIUM")
        event.kind = NotificationKind::findingMed;
    else if (severity == "LOW" || severity == "INFO")
        event.kind = NotificationKind::findingLow;
    else
        event.kind = NotificationKind::findingHigh;
    // An absent reviewed flag counts as not examined.
    event.examined = item.reviewed.value_or(false);
    event.partial = item.partial;
    // Only fingerprints with the loc1.HIGH. prefix are kept. An item whose fingerprints include
    // none of these gives an empty list, not an absent one.
    if (item.issueFingerprints) {
        std::vector<std::string> highs;
        for (const auto& print : *item.issueFingerprints)
            if (print.starts_with("loc1.HIGH.")) highs.push_back(print);
        event.highFingerprints = std::move(highs);
    }
    return event;
}

IncompleteReason classifyIncompleteReason(const std::optional<std::string>& text) {
    const icu::UnicodeString lower = IcuUtf8::unicode(UnicodeText::lowercased(text.value_or("")));
    std::set<std::string> words;
    icu::UnicodeString current;
    // Walks code points, so words split at any character that is not a letter or digit. For
    // example, "HTTP 403: rate-limit" yields http, 403, rate and limit, and gives keyLimit.
    for (int32_t i = 0; i < lower.length(); i = lower.moveIndex32(i, 1)) {
        UChar32 c = lower.char32At(i);
        if (u_isalnum(c)) {
            current.append(c);
        } else if (!current.isEmpty()) {
            words.insert(IcuUtf8::utf8(current));
            current.remove();
        }
    }
    // Flushes the final word when the text ends on a letter or digit.
    if (!current.isEmpty()) words.insert(IcuUtf8::utf8(current));
    // The checks run in this order, so text matching several rules gets the first reason.
    if ((words.contains("confirm") && words.contains("model")) || words.contains("ollama"))
        return IncompleteReason::noLocalModel;
    if (words.contains("403") || words.contains("limit")) return IncompleteReason::keyLimit;
    if (words.contains("parsable") || words.contains("truncated") || words.contains("json"))
        return IncompleteReason::unreadableReply;
    return IncompleteReason::other;
}

}  // namespace qevkit
