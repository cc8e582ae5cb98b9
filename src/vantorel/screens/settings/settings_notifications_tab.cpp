#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

QWidget* makeSettingsNotificationsTab(SettingsTabParts) {
    return makeSettingsPlaceholder(qevkit::SettingsTab::notifications);
}

}  // namespace vantorel
