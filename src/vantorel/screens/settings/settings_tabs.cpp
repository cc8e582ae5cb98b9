/*
 * Maps each settings tab to the factory that builds its page, and builds the empty-state page used
 * when no factory applies. Each call makes a new, parentless widget that the caller must place in
 * a layout or own.
 */
#include "vantorel/screens/settings/settings_tabs.h"

#include <QVBoxLayout>

#include "qevkit-ui/kit/empty_state.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

QWidget* makeSettingsTabContent(qevkit::SettingsTab tab, SettingsTabParts parts) {
    using qevkit::SettingsTab;
    // Every enumerator returns from the switch. Only a value outside them reaches the placeholder
    // below.
    switch (tab) {
        case SettingsTab::profile: return makeSettingsProfileTab(parts);
        case SettingsTab::general: return makeSettingsGeneralTab(parts);
        case SettingsTab::notifications: return makeSettingsNotificationsTab(parts);
        case SettingsTab::ivu: return makeSettingsIvuTab(parts);
        case SettingsTab::zephraai: return makeSettingsZephraAITab(parts);
        case SettingsTab::review: return makeSettingsReviewTab(parts);
        case SettingsTab::bylaw: return makeSettingsBylawTab(parts);
        case SettingsTab::ides: return makeSettingsIdesTab(parts);
        case SettingsTab::teamCloud: return makeSettingsTeamCloudTab(parts);
        case SettingsTab::exportTrust: return makeSettingsExportTrustTab(parts);
    }
    return makeSettingsPlaceholder(tab);
}

// The object names use the tab's raw name, for example "settings-<raw>-placeholder" for the page
// and "settings-<raw>-empty" for the empty state.
QWidget* makeSettingsPlaceholder(qevkit::SettingsTab tab) {
    const std::string raw(qevkit::SettingsTabs::raw(tab));
    auto* page = new QWidget;
    page->setObjectName(QString::fromStdString("settings-" + raw + "-placeholder"));
    auto* column = new QVBoxLayout(page);
    // 24 points above and below, and the stretch below pushes the empty state to the top of the
    // page.
    column->setContentsMargins(0, 24, 0, 24);
    qevkitui::EmptyStateContent content;
    content.icon = QString::fromUtf8(qevkit::SettingsTabs::symbol(tab).data());
    content.title = QString::fromStdString(qevkit::SettingsTabs::title(tab, qevkit::L10n::shared()));
    content.bodyText = QString::fromStdString(qevkit::L10n::shared().t("vl.settings.notBuilt"));
    content.accessibilityId = QString::fromStdString("settings-" + raw + "-empty");
    column->addWidget(new qevkitui::EmptyState(content));
    column->addStretch(1);
    return page;
}

}  // namespace vantorel
