#include "vantorel/screens/bylaw/bylaw_destination.h"
#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

// The bylaw subsystem's own pane, in its wide layout, starting afresh.
QWidget* makeSettingsBylawTab(SettingsTabParts parts) {
    QWidget* pane = makeBylawSettingsPane(parts.context.state, true);
    pane->setObjectName("settings-bylaw-pane");
    return pane;
}

}  // namespace vantorel
