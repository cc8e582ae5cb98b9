#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

QWidget* makeSettingsTeamCloudTab(SettingsTabParts) { return makeSettingsPlaceholder(qevkit::SettingsTab::teamCloud); }

}  // namespace vantorel
