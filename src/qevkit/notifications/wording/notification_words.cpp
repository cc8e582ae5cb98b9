/*
 * Builds the localized texts of notifications: single banners from an event and a headline, and
 * digests that gather lines under one timed title. Small helpers turn a missing project name, a
 * missing reason or a severity word into their L10n texts, and `alert` and `line` combine them
 * with the event's other fields. Every text is looked up by key, so this code only chooses the
 * keys and their arguments.
 */
#include "qevkit/notifications/wording/notification_words.h"

#include <algorithm>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit::NotificationWords {

// A missing or empty name gives the unnamed-project text.
std::string project(const L10n& l10n, const std::optional<std::string>& name) {
    if (name && !name->empty()) return *name;
    return l10n.t("vl.notify.unnamedProject");
}

// No reason reads as `other`; the lookup after the switch also covers values outside the listed
// cases.
std::string reason(const L10n& l10n, std::optional<IncompleteReason> reason) {
    switch (reason.value_or(IncompleteReason::other)) {
        case IncompleteReason::noLocalModel: return l10n.t("vl.notify.reason.noLocalModel");
        case IncompleteReason::keyLimit: return l10n.t("vl.notify.reason.keyLimit");
        case IncompleteReason::unreadableReply: return l10n.t("vl.notify.reason.unreadableReply");
        case IncompleteReason::other: break;
    }
    return l10n.t("vl.notify.reason.other");
}

// Matching is case-insensitive because the input is upper-cased first; "MED" and "MEDIUM" share
// one word, and anything unlisted gives none.
std::optional<std::string> severityWord(const L10n& l10n, std::string_view severity) {
    const std::string upper = UnicodeText::uppercased(severity);
    if (upper == "CRITICAL") return l10n.t("vl.notify.severity.critical");
    if (upper == "HIGH") return l10n.t("vl.notify.severity.high");
    if (upper == "MED" || upper == "MEDIUM") return l10n.t("vl.notify.severity.med");
    if (upper == "LOW") return l10n.t("vl.notify.severity.low");
    if (upper == "INFO") return l10n.t("vl.notify.severity.info");
    return std::nullopt;
}

// Uses the first " on "; for example "HIGH on login form — 2 more" gives "login form". A result
// that is empty or over 60 characters after trimming gives none.
std::optional<std::string> target(const std::optional<std::string>& headline) {
    if (!headline) return std::nullopt;
    const auto on = headline->find(" on ");
    if (on == std::string::npos) return std::nullopt;
    std::string_view rest = std::string_view(*headline).substr(on + 4);
    if (auto dash = rest.find(" \u2014 "); dash != std::string_view::npos) rest = rest.substr(0, dash);
    std::string result(UnicodeText::trimmed(rest));
    if (result.empty() || UnicodeText::characterCount(result) > 60) return std::nullopt;
    return result;
}

std::pair<std::string, std::string> alert(const L10n& l10n, const NotificationEvent& event,
                                          const std::optional<std::string>& headline) {
    const std::string name = project(l10n, event.project);
    if (event.kind == NotificationKind::reviewIncomplete)
        return {l10n.t("vl.notify.alert.incompleteTitle", {{"project", name}}),
                l10n.t("vl.notify.alert.incompleteBody", {{"reason", reason(l10n, event.reason)}})};
    // An event with no detail reads as "HIGH"; an unranked detail is passed on as written.
    const std::string raw = event.detail.value_or("HIGH");
    const auto ranked = severityWord(l10n, raw);
    const std::string word = ranked.value_or(raw);
    const L10nArgs args{{"project", name}, {"severity", word}};
    // Precedence: panelIncomplete wins over partial, partial wins over a ranked severity, and only
    // a ranked severity uses the headline's target.
    if (event.panelIncomplete)
        return {l10n.t("vl.notify.alert.findingTitleSeatDown", args),
                l10n.t("vl.notify.alert.findingBodySeatDown", args)};
    if (event.partial)
        return {l10n.t("vl.notify.alert.findingTitlePartial", args),
                l10n.t("vl.notify.alert.findingBodyPartial", args)};
    if (ranked) {
        std::string title = l10n.t("vl.notify.alert.findingTitle", args);
        if (auto place = target(headline))
            return {title, l10n.t("vl.notify.alert.findingBody", {{"target", *place}, {"severity", word}})};
        return {title, l10n.t("vl.notify.alert.findingBodyNoTarget", {{"severity", word}})};
    }
    return {l10n.t("vl.notify.alert.findingTitleUnranked", args), l10n.t("vl.notify.alert.findingBodyUnranked", args)};
}

std::string line(const L10n& l10n, const NotificationDigestLine& line) {
    using Topic = NotificationDigestLine::Topic;
    const std::string name = project(l10n, line.project);
    const std::string count = std::to_string(line.count);
    switch (line.topic) {
        case Topic::findings: {
            // Any finding kind other than high or medium is worded as low.
            const char* key = line.kind == NotificationKind::findingHigh  ? "vl.notify.severity.high"
                              : line.kind == NotificationKind::findingMed ? "vl.notify.severity.med"
                                                                          : "vl.notify.severity.low";
            return l10n.t("vl.notify.digest.findings",
                          {{"project", name}, {"severity", l10n.t(key)}, {"count", count}});
        }
        case Topic::reviewIncompleteBegan:
            return l10n.t("vl.notify.digest.began", {{"project", name}, {"reason", reason(l10n, line.reason)}});
        case Topic::reviewResumed: return l10n.t("vl.notify.digest.resumed", {{"project", name}});
        case Topic::laneBus: return l10n.t("vl.notify.digest.laneBus", {{"count", count}});
        case Topic::bylawDrift: return l10n.t("vl.notify.digest.bylaw", {{"count", count}});
        case Topic::other: return l10n.t("vl.notify.digest.other", {{"count", count}});
        case Topic::seatDied:
            return l10n.t("vl.notify.digest.seatDied", {{"project", name}, {"reason", reason(l10n, line.reason)}});
    }
    // Reached only for a topic outside the enum's cases, which gives an empty line.
    return {};
}

NotificationDigest digest(const L10n& l10n, const std::vector<NotificationDigestLine>& lines, std::size_t shown,
                          TimePoint now, std::string_view timeZone) {
    // The title carries the earliest `firstAt` of all lines, not only the shown ones; an empty
    // list is dated `now`.
    TimePoint since = now;
    if (!lines.empty()) {
        since = lines.front().firstAt;
        for (const auto& l : lines) since = std::min(since, l.firstAt);
    }
    // Only the time is written, with the date omitted.
    const std::string time = L10nFormat::date(since, L10nFormat::DateStyle::omitted, L10nFormat::TimeStyle::shortened,
                                              l10n.formatLocale(), timeZone);
    std::string body;
    // For example, 5 lines with `shown` 3 give three written lines and a "more" line counting 2;
    // `shown` 0 leaves only the "more" line.
    for (std::size_t i = 0; i < lines.size() && i < shown; ++i) {
        if (!body.empty()) body += "\n";
        body += line(l10n, lines[i]);
    }
    if (lines.size() > shown) {
        if (!body.empty()) body += "\n";
        body += l10n.t("vl.notify.digest.more", {{"count", std::to_string(lines.size() - shown)}});
    }
    return {l10n.t("vl.notify.digest.title", {{"time", time}}), body, lines};
}

}  // namespace qevkit::NotificationWords
