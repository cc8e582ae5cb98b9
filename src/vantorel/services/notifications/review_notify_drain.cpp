/*
 * Installs two hub hooks: one that says whether banners may be delivered, and the drain. Each
 * drain pass routes queued drops through the shared desk, posts findings and any due digest
 * through the desktop server while waiting for each answer, then saves the desk. The set of posted
 * drops lives in memory captured by the hook, so every pass shares it.
 */
#include "vantorel/services/notifications/review_notify_drain.h"

#include <mutex>

#include "qevkit/notifications/desk/notification_desk.h"
#include "qevkit/notifications/queue/queue_drain.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/notifications/desktop_notifications.h"

namespace vantorel {

void installReviewNotifyDrain(HubNeighbours& neighbours, DesktopNotifications& notifications,
                              const std::string& supportFolder, std::shared_ptr<const qevkit::Clock> clock,
                              qevkit::QevNotifyQueue::LinkNormalizer normalize,
                              std::function<void(const qevkit::QevNotifyQueue::Item&)> handToAssistant) {
    neighbours.bannerDeliveryAllowed = [&notifications](const qevkit::QevConfig& config) {
        return config.desktopNotifications && notifications.bannersMayShow();
    };
    // The drain's memory of handled drops lives as long as the hook; one
    // drain at a time works the queue's files.
    struct Memory {
        std::mutex lock;
        std::set<std::string> posted;
    };
    auto memory = std::make_shared<Memory>();
    neighbours.drainReviewNotifyQueue = [&notifications, supportFolder, clock, normalize, memory, handToAssistant](
                                            bool post, const qevkit::QevConfig& config) {
        // The lock keeps two passes from working the queue's files and the posted set at once; a
        // second caller waits until the first has finished.
        std::lock_guard guard(memory->lock);
        const qevkit::TimePoint now = clock->now();
        auto desk = qevkit::NotificationDesk::shared(supportFolder);
        qevkit::QevNotifyQueue::DrainCollaborators c;
        c.domainFilter = [config](const std::string& domain) { return config.notifyEnabled(domain); };
        c.postFinding = [&notifications](const qevkit::QevNotifyQueue::FindingBanner& banner) {
            return notifications.postFindingAndWait(banner);
        };
        // When post is false no router is given to the drain and no digest is taken, but the drain
        // still runs and the desk is still saved.
        if (post)
            c.router = [desk](const qevkit::QevNotifyQueue::Item& item, qevkit::TimePoint at) {
                return desk->routeDrop(item, at);
            };
        c.normalizeLink = normalize;
        c.handToAssistant = handToAssistant;
        const int handled = qevkit::QevNotifyQueue::drainAndPost(supportFolder, memory->posted, post, c, now);
        if (post)
            if (auto digest = desk->takeDigestIfDue(now)) notifications.postDigestAndWait(*digest);
        desk->persistIfChanged();
        return handled;
    };
}

}  // namespace vantorel
