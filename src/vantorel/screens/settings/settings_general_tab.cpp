#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

QWidget* makeSettingsGeneralTab(SettingsTabParts) { return makeSettingsPlaceholder(qevkit::SettingsTab::general); }

}  // namespace vantorel
