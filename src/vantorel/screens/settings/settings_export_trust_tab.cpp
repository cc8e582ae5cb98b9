#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

QWidget* makeSettingsExportTrustTab(SettingsTabParts) {
    return makeSettingsPlaceholder(qevkit::SettingsTab::exportTrust);
}

}  // namespace vantorel
