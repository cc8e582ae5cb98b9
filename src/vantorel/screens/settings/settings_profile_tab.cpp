#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

QWidget* makeSettingsProfileTab(SettingsTabParts) { return makeSettingsPlaceholder(qevkit::SettingsTab::profile); }

}  // namespace vantorel
