/*
 * Builds the notifications tab as a NotificationsSettingsPane over the app state alone.
 */
#include "vantorel/screens/settings/notifications_settings_pane.h"
#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

QWidget* makeSettingsNotificationsTab(SettingsTabParts parts) {
    return new NotificationsSettingsPane(parts.context.state);
}

}  // namespace vantorel
