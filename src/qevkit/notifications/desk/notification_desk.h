#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/notifications/policy/notification_policy.h"
#include "qevkit/notifications/queue/queue_drain.h"
#include "qevkit/notifications/wording/notification_words.h"

namespace qevkit {

class L10n;

struct NotificationDeskCollaborators {
    // Reads the preferences each time; none: the file, calm when unusable.
    std::function<NotificationPreferences()> preferences;
    MinuteOfDay minuteOfDay;     // none: the local time zone
    const L10n* l10n = nullptr;  // none: the shared one
};

// The one stateful object of the notification policy: one per support
// folder. Holds the memory, reads the preferences afresh for each decision,
// routes under its lock (never held over file work), words banners, hands out
// the digest and saves the memory when it changed.
class NotificationDesk {
public:
    using Collaborators = NotificationDeskCollaborators;

    NotificationDesk(std::string supportFolder, Collaborators collaborators = {});

    // The desk of a support folder (the path exactly as given); made once,
    // with the memory loaded then.
    static std::shared_ptr<NotificationDesk> shared(const std::string& supportFolder);

    // A fresh partial high is held back (`later`) for up to a minute while
    // its project has no recent high alert, so a complete result can speak first.
    QevNotifyQueue::Route routeDrop(const QevNotifyQueue::Item& item, TimePoint now);
    NotificationRoute route(const NotificationEvent& event, TimePoint now);
    std::optional<NotificationDigest> takeDigestIfDue(TimePoint now);
    // Writes the memory when it differs from what was last written; a failed
    // write is tried again on the next call.
    void persistIfChanged();

    // The application became active: nothing is unseen any more.
    void resetUnseenAlerts();
    std::map<std::string, StandingCondition> standingConditions() const;
    NotificationMemory memorySnapshot() const;

    const std::string& supportFolder() const { return supportFolder_; }

private:
    NotificationPreferences readPreferences() const;
    const L10n& l10n() const;

    const std::string supportFolder_;
    const Collaborators collaborators_;
    mutable std::mutex lock_;
    NotificationMemory memory_;
    NotificationMemory saved_;
};

}  // namespace qevkit
