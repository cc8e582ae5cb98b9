#include <QHBoxLayout>

#include "qevkit/review/config/qev_config_service.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/settings_delivery_column.h"
#include "vantorel/screens/settings/settings_repos_column.h"
#include "vantorel/screens/settings/settings_tabs.h"
#include "vantorel/state/configuration/configuration_state.h"

namespace vantorel {

// The watch-roots column taking the free width, the delivery column beside
// it, aligned at their tops, 20 points apart.
QWidget* makeSettingsReviewTab(SettingsTabParts parts) {
    // The engine tab and other programs write the shared settings file
    // directly: the tab shows the file as it is now, not the copy of the
    // last refresh, which a tier chosen again would take as unchanged.
    AppState& state = parts.context.state;
    state.configuration().assignQevConfigIfChanged(
        state.context().qevConfigService.syncSharedSettings(state.configuration().qevConfig()));
    auto* tab = new QWidget;
    tab->setObjectName("settings-review-tab");
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    row->addWidget(new SettingsReposColumn(parts), 1, Qt::AlignTop);
    row->addWidget(makeSettingsDeliveryColumn(parts), 0, Qt::AlignTop);
    return tab;
}

}  // namespace vantorel
