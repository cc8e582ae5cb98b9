#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

QWidget* makeSettingsZephraAITab(SettingsTabParts) { return makeSettingsPlaceholder(qevkit::SettingsTab::zephraai); }

}  // namespace vantorel
