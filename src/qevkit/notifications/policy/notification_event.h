#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/notifications/policy/notification_kind.h"
#include "qevkit/notifications/queue/notify_item.h"

namespace qevkit {

// What every producer of notifications hands to the desk: the policy decides
// on events alone and the wording writes banners from them.
struct NotificationEvent {
    NotificationKind kind = NotificationKind::findingHigh;
    std::optional<std::string> project;  // never blank when made from a drop
    std::optional<std::string> detail;   // severity word, or a lane-bus sender
    std::optional<IncompleteReason> reason;
    bool examined = false;
    bool partial = false;
    bool panelIncomplete = false;  // a reviewer seat died
    std::optional<std::vector<std::string>> highFingerprints;

    bool operator==(const NotificationEvent&) const = default;

    // A finished, examined HIGH or CRITICAL: only these escalate.
    bool isCompleteHigh() const;

    static NotificationEvent from(const QevNotifyQueue::Item& item);
    static bool seatDied(std::string_view text, bool partial);
    // "CRITICAL" or "HIGH" when the text counts one with a positive number.
    static std::optional<std::string> liveHigh(std::string_view text);
};

// The reason a free text gives for a review that did not finish.
IncompleteReason classifyIncompleteReason(const std::optional<std::string>& text);

}  // namespace qevkit
