/*
 * Installs the hub's lane-message hook: each message becomes a lane-bus event keyed by its sender,
 * the shared desk of the support folder routes it at the clock's time and saves any change, and
 * only a post route reaches the desktop server, as a banner with the route's sound.
 */
#include "vantorel/services/notifications/lane_bus_banners.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/lanes/feed/lane_message_banner.h"
#include "qevkit/notifications/desk/notification_desk.h"
#include "qevkit/notifications/policy/notification_event.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/notifications/desktop_notifications.h"

namespace vantorel {

void installLaneBusBanners(HubNeighbours& neighbours, DesktopNotifications& notifications,
                           const std::string& supportFolder, std::shared_ptr<const qevkit::Clock> clock) {
    neighbours.announceLaneMessage = [&notifications, supportFolder, clock](const qevkit::LaneMessage& message) {
        qevkit::NotificationEvent event;
        event.kind = qevkit::NotificationKind::laneBus;
        event.detail = message.sender;
        auto desk = qevkit::NotificationDesk::shared(supportFolder);
        const qevkit::NotificationRoute route = desk->route(event, clock->now());
        // Saved before the route is checked, so a message that is held or dropped still keeps the
        // change the desk made.
        desk->persistIfChanged();
        // Held for the digest or dropped: the desk has it, nothing shows now.
        if (route.kind != qevkit::NotificationRoute::Kind::post) return;
        notifications.postLaneMessage(qevkit::LaneMessageBanner::of(message, qevkit::L10n::shared()), route.sound);
    };
}

}  // namespace vantorel
