/*
 * Assembles the bylaw drift watcher from the application's parts. A measure captures the bylaw
 * reach rows. A post routes each alert through the support folder's notification desk and shows it
 * through the desktop notification server on that server's thread. A runner hands each sweep to
 * the worker pool.
 */
#include "vantorel/services/bylaw/bylaw_drift_driver.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "qevkit/bylaw/reach/bylaw_reach.h"
#include "qevkit/notifications/desk/notification_desk.h"
#include "vantorel/services/notifications/desktop_notifications.h"
#include "vantorel/services/workers/worker_pool.h"

namespace vantorel {

std::unique_ptr<qevkit::BylawDriftWatcher> makeBylawDriftWatcher(BylawDriftParts parts) {
    // store is copied into the measure, so each sweep loads the document afresh from the same
    // places and clock.
    const qevkit::BylawService::DocumentStore store = parts.store;
    // The watcher compares the bylaw block alone: no crew is passed, so a
    // stale crew block never raises a drift banner.
    qevkit::BylawDriftAlerts::Measure measure = [store] {
        return qevkit::BylawReachSnapshot::capture(qevkit::BylawService::loadDocument(store), store.places,
                                                   store.clock->now(), nullptr)
            .rows;
    };
    const std::string supportFolder = parts.supportFolder;
    // A QPointer, so a banner queued after the server is destroyed is dropped instead of posted.
    QPointer<DesktopNotifications> server(&parts.notifications);
    qevkit::BylawDriftAlerts::Post post = qevkit::BylawDriftAlerts::postThroughPolicy(
        [supportFolder](const qevkit::NotificationEvent& event, qevkit::TimePoint now) {
            // The support folder's shared desk is looked up for each event, and persistIfChanged
            // runs after routing, before the route is returned.
            auto desk = qevkit::NotificationDesk::shared(supportFolder);
            const qevkit::NotificationRoute route = desk->route(event, now);
            desk->persistIfChanged();
            return route;
        },
        [server](const qevkit::BylawDriftAlerts::ShownBanner& shown) {
            QMetaObject::invokeMethod(
                server.data(),
                [server, shown] {
                    // Banners also stop when the server says they may not show. The banner's id is
                    // its request identifier.
                    if (!server || !server->bannersMayShow()) return;
                    qevkit::QevNotifyQueue::FindingBanner banner;
                    banner.id = shown.requestIdentifier;
                    banner.requestIdentifier = shown.requestIdentifier;
                    banner.title = shown.title;
                    banner.body = shown.body;
                    banner.deepLink = shown.deepLink;
                    banner.sound = shown.sound;
                    banner.thread = shown.thread;
                    server->postFinding(banner);
                },
                Qt::QueuedConnection);
        },
        store.clock);
    // The pool is captured by address, so, like the notifications, it must outlive the watcher.
    WorkerPool* pool = &parts.pool;
    return std::make_unique<qevkit::BylawDriftWatcher>(qevkit::BylawDriftWatcher::Collaborators{
        parts.scheduler, [pool](std::function<void()> work) { pool->post(std::move(work)); }, parts.defaults,
        std::move(measure), std::move(post), store.places.home, store.clock});
}

}  // namespace vantorel
