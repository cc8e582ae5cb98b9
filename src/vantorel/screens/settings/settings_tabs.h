#pragma once
#include "qevkit/settings/catalog/settings_tab.h"
#include "vantorel/screens/settings/settings_context.h"

class QWidget;

namespace vantorel {

// Each tab's content, made afresh each time the tab is shown. One factory
// per tab, each in its own file (settings_<tab>_tab.cpp); a tab not built
// yet shows `makeSettingsPlaceholder`.
QWidget* makeSettingsProfileTab(SettingsTabParts parts);
QWidget* makeSettingsGeneralTab(SettingsTabParts parts);
QWidget* makeSettingsNotificationsTab(SettingsTabParts parts);
QWidget* makeSettingsIvuTab(SettingsTabParts parts);
QWidget* makeSettingsZephraAITab(SettingsTabParts parts);
QWidget* makeSettingsReviewTab(SettingsTabParts parts);
QWidget* makeSettingsBylawTab(SettingsTabParts parts);
QWidget* makeSettingsIdesTab(SettingsTabParts parts);
QWidget* makeSettingsTeamCloudTab(SettingsTabParts parts);
QWidget* makeSettingsExportTrustTab(SettingsTabParts parts);

// The content of `tab`: routes to the factories above.
QWidget* makeSettingsTabContent(qevkit::SettingsTab tab, SettingsTabParts parts);

// The design kit's empty state for a tab whose content is not part of this
// version yet ("settings-<raw>-placeholder").
QWidget* makeSettingsPlaceholder(qevkit::SettingsTab tab);

}  // namespace vantorel
