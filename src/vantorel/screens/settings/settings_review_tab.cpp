#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

QWidget* makeSettingsReviewTab(SettingsTabParts) { return makeSettingsPlaceholder(qevkit::SettingsTab::review); }

}  // namespace vantorel
