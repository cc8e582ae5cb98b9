#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/notifications/policy/notification_event.h"
#include "qevkit/notifications/policy/notification_memory.h"

namespace qevkit {

class L10n;

// The digest ready to post: its title, the written lines joined by line
// feeds, and every line taken (also those summed up as "more").
struct NotificationDigest {
    std::string title;
    std::string body;
    std::vector<NotificationDigestLine> lines;
    bool operator==(const NotificationDigest&) const = default;
};

// Every text of the notification policy, by key through L10n.
namespace NotificationWords {

std::string project(const L10n& l10n, const std::optional<std::string>& name);
std::string reason(const L10n& l10n, std::optional<IncompleteReason> reason);
std::optional<std::string> severityWord(const L10n& l10n, std::string_view severity);
// The place a headline names: after " on ", up to " — ", at most 60 characters.
std::optional<std::string> target(const std::optional<std::string>& headline);
// Title and body of a banner.
std::pair<std::string, std::string> alert(const L10n& l10n, const NotificationEvent& event,
                                          const std::optional<std::string>& headline);
std::string line(const L10n& l10n, const NotificationDigestLine& line);
// `now` dates an empty digest; `timeZone` empty means the user's own.
NotificationDigest digest(const L10n& l10n, const std::vector<NotificationDigestLine>& lines, std::size_t shown,
                          TimePoint now, std::string_view timeZone = {});

}  // namespace NotificationWords

}  // namespace qevkit
