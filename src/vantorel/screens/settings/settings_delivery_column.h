#pragma once
#include <QWidget>

#include "vantorel/screens/settings/settings_context.h"

namespace vantorel {

// The review tab's right column, 400 points wide: the review engine card,
// the findings-delivery card with "Save to each repo", and the finding
// domains with the agent and editor coverage lines.
QWidget* makeSettingsDeliveryColumn(SettingsTabParts parts);

}  // namespace vantorel
