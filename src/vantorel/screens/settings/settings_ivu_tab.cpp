/*
 * Shows the hosted assistant form when one is provided, otherwise the tab's placeholder.
 */
#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

QWidget* makeSettingsIvuTab(SettingsTabParts parts) {
    if (parts.context.hosted.ivuForm) return parts.context.hosted.ivuForm();
    return makeSettingsPlaceholder(qevkit::SettingsTab::ivu);
}

}  // namespace vantorel
