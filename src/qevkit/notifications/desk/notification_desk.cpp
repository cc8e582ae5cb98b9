/*
 * Holds the notification memory under `lock_`, and never holds the lock while reading preferences,
 * wording text or saving a file. A queue item is turned into an event and possibly held back, then
 * routed and worded, and a badge is added when the policy asks. `saved_` is what was last written;
 * `persistIfChanged` writes only when `memory_` differs from it.
 */
#include "qevkit/notifications/desk/notification_desk.h"

#include <map>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

// The window, either side of now, in which a partial high counts as fresh.
constexpr std::chrono::seconds kFreshPartial{60};
constexpr std::size_t kDigestLinesShown = 4;

}  // namespace

NotificationDesk::NotificationDesk(std::string supportFolder, Collaborators collaborators)
    : supportFolder_(std::move(supportFolder)), collaborators_(std::move(collaborators)) {
    // `saved_` starts equal to the loaded memory, so nothing is written until something changes.
    memory_ = NotificationMemory::load(supportFolder_);
    saved_ = memory_;
}

// Keyed by the exact string: two spellings of one folder get two desks. Desks live as long as the
// program.
std::shared_ptr<NotificationDesk> NotificationDesk::shared(const std::string& supportFolder) {
    static std::mutex registryLock;
    static std::map<std::string, std::shared_ptr<NotificationDesk>> registry;
    std::lock_guard guard(registryLock);
    auto& desk = registry[supportFolder];
    if (!desk) desk = std::make_shared<NotificationDesk>(supportFolder);
    return desk;
}

NotificationPreferences NotificationDesk::readPreferences() const {
    if (collaborators_.preferences) return collaborators_.preferences();
    return NotificationPreferences::readOrCalm(supportFolder_);
}

const L10n& NotificationDesk::l10n() const { return collaborators_.l10n ? *collaborators_.l10n : L10n::shared(); }

NotificationRoute NotificationDesk::route(const NotificationEvent& event, TimePoint now) {
    // Read before taking the lock, since reading may touch the file.
    const NotificationPreferences preferences = readPreferences();
    std::lock_guard guard(lock_);
    return NotificationPolicy::route(event, preferences, memory_, now, collaborators_.minuteOfDay);
}

QevNotifyQueue::Route NotificationDesk::routeDrop(const QevNotifyQueue::Item& item, TimePoint now) {
    const NotificationEvent event = NotificationEvent::from(item);
    // Only a partial high whose panel is complete and which has a creation time can be held back.
    if (event.kind == NotificationKind::findingHigh && event.partial && !event.panelIncomplete && item.createdAt) {
        const auto age = now - *item.createdAt;
        // Example: an item created 30 seconds ago, or up to a minute ahead of now, is fresh; one
        // 60 seconds old is not.
        if (age >= -kFreshPartial && age < kFreshPartial) {
            std::lock_guard guard(lock_);
            auto it = memory_.lastHighAlert.find(event.project.value_or(""));
            // A last alert kept under "" stands for an item without a project. A last alert too
            // far in the future does not count as recent.
            const bool recent = it != memory_.lastHighAlert.end() &&
                                now - it->second < NotificationPolicy::kHighEpisode &&
                                it->second <= now + NotificationPolicy::kSkewAllowance;
            if (!recent) return QevNotifyQueue::Route::later();
        }
    }
    // The lock is released before this call because `route` takes it again and `std::mutex` is not
    // recursive.
    const NotificationRoute decided = route(event, now);
    if (decided.kind != NotificationRoute::Kind::post) return QevNotifyQueue::Route::noBanner();
    // The headline is preferred; the body is used when the item has none.
    auto [title, body] = NotificationWords::alert(l10n(), event, item.headline ? item.headline : item.body);
    std::optional<std::int64_t> badge;
    if (decided.badge) {
        std::lock_guard guard(lock_);
        badge = memory_.unseenAlerts;
    }
    return QevNotifyQueue::Route::banner(std::move(title), std::move(body), decided.id, decided.sound, badge);
}

std::optional<NotificationDigest> NotificationDesk::takeDigestIfDue(TimePoint now) {
    const NotificationPreferences preferences = readPreferences();
    std::optional<std::vector<NotificationDigestLine>> lines;
    {
        std::lock_guard guard(lock_);
        // Checking and taking under one hold of the lock keeps two callers from both taking the
        // same digest.
        if (NotificationPolicy::digestDue(memory_, preferences, now)) lines = NotificationPolicy::takeDigest(memory_);
    }
    if (!lines) return std::nullopt;
    return NotificationWords::digest(l10n(), *lines, kDigestLinesShown, now);
}

void NotificationDesk::persistIfChanged() {
    NotificationMemory copy;
    {
        std::lock_guard guard(lock_);
        if (memory_ == saved_) return;
        copy = memory_;
    }
    // A failed save leaves `saved_` unchanged, so the next call tries again.
    if (!copy.save(supportFolder_)) return;
    std::lock_guard guard(lock_);
    // `saved_` becomes the copy written, not the current memory, so changes made during the save
    // still differ and are written next time.
    saved_ = std::move(copy);
}

void NotificationDesk::resetUnseenAlerts() {
    {
        std::lock_guard guard(lock_);
        memory_.unseenAlerts = 0;
    }
    persistIfChanged();
}

std::map<std::string, StandingCondition> NotificationDesk::standingConditions() const {
    std::lock_guard guard(lock_);
    // A copy, so callers read it without holding the lock.
    return memory_.standing;
}

NotificationMemory NotificationDesk::memorySnapshot() const {
    std::lock_guard guard(lock_);
    return memory_;
}

}  // namespace qevkit
