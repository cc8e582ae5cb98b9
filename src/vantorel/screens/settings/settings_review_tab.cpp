#include <QHBoxLayout>

#include "vantorel/screens/settings/settings_delivery_column.h"
#include "vantorel/screens/settings/settings_repos_column.h"
#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

// The watch-roots column taking the free width, the delivery column beside
// it, aligned at their tops, 20 points apart.
QWidget* makeSettingsReviewTab(SettingsTabParts parts) {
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
