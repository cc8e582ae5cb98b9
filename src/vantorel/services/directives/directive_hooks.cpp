/*
 * Wires autonomous direction into the hub's scan cycle. `installDirectives` builds one shared
 * `AutonomousAfterScan`, a live `DirectiveIssuer` rooted at the home path and a
 * `DirectiveNotifier`, then stores two callbacks on the hub. `afterScan` runs direction over the
 * scanned reviews and then asks the notifier to post what is due. The notifier routes each event
 * through the support folder's shared `NotificationDesk` and posts banners by queueing a call to
 * the desktop notification server. Both hub callbacks hold the same direction object, so
 * `lastDirection` reports the outcome of the latest `afterScan` run.
 */
#include "vantorel/services/directives/directive_hooks.h"

#include <QMetaObject>
#include <QPointer>

#include "qevkit/directives/director/autonomous_director.h"
#include "qevkit/directives/issuer/directive_issuer.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/notifications/desk/notification_desk.h"
#include "qevkit/notifications/directives/directive_notifier.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/notifications/desktop_notifications.h"

namespace vantorel {

void installDirectives(HubNeighbours& neighbours, const qevkit::AppPaths& paths, DesktopNotifications& notifications,
                       std::shared_ptr<const qevkit::Clock> clock) {
    auto direction = std::make_shared<qevkit::AutonomousAfterScan>();
    const qevkit::DirectiveIssuer issuer = qevkit::DirectiveIssuer::live(paths.home);
    const std::string supportFolder = paths.supportFolder;
    // A guarded pointer lets the queued call see whether the server was destroyed before the call
    // ran.
    QPointer<DesktopNotifications> server(&notifications);

    qevkit::DirectiveNotifier::Collaborators c;
    // The support folder is captured by value, so the route does not depend on `paths` living on.
    // The desk is persisted after every route, so each routing decision is on disk before the
    // notice is posted.
    c.route = [supportFolder](const qevkit::NotificationEvent& event, qevkit::TimePoint now) {
        auto desk = qevkit::NotificationDesk::shared(supportFolder);
        const qevkit::NotificationRoute route = desk->route(event, now);
        desk->persistIfChanged();
        return route;
    };
    // The server lives on the GUI thread; its text is shown as plain text there.
    c.post = [server](const qevkit::DirectiveNotice& notice, bool sound) {
        // With `Qt::QueuedConnection` the lambda runs later on the server object's thread, not on
        // the calling pool thread.
        QMetaObject::invokeMethod(
            server.data(),
            [server, notice, sound] {
                // Drops the banner when the server is gone or banners may not show now; nothing is
                // retried.
                if (!server || !server->bannersMayShow()) return;
                qevkit::QevNotifyQueue::FindingBanner banner;
                // The notice key is both the banner id and the request identifier.
                banner.id = notice.key;
                banner.title = notice.title;
                banner.body = notice.body;
                banner.deepLink = "findings";
                banner.sound = sound;
                banner.requestIdentifier = notice.key;
                banner.thread = "qev-directives";
                server->postFinding(banner);
            },
            Qt::QueuedConnection);
    };
    auto notifier = std::make_shared<qevkit::DirectiveNotifier>(std::move(c));

    neighbours.afterScan = [direction, issuer, notifier, clock](const std::vector<qevkit::QevReview>& reviews) {
        // One `now` is read per scan and shared by `run` and `postDue`, so issuing and posting
        // agree on the time.
        const qevkit::TimePoint now = clock->now();
        const qevkit::ProjectDiscovery discovery = qevkit::ProjectDiscovery::live();
        direction->run(
            reviews,
            [&discovery](const qevkit::QevReview& review) {
                return qevkit::AutonomousAfterScan::plainFromRecordPath(review, discovery);
            },
            now, issuer, qevkit::QevReaderLexiconCache::shared().installed(std::nullopt));
        // Runs only after direction has issued this scan's directives.
        notifier->postDue(issuer.busRoot(), now);
    };
    neighbours.lastDirection = [direction] { return direction->lastOutcome(); };
}

}  // namespace vantorel
