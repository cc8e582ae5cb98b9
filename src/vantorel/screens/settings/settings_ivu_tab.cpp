#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

QWidget* makeSettingsIvuTab(SettingsTabParts) { return makeSettingsPlaceholder(qevkit::SettingsTab::ivu); }

}  // namespace vantorel
