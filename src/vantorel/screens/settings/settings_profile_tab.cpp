/*
 * Builds the profile tab: a ProfileSettingsPane given the app state, the hosted console door, and
 * a door that asks the shared tab request for the team cloud tab.
 */
#include "vantorel/screens/settings/profile_settings_pane.h"
#include "vantorel/screens/settings/settings_tabs.h"
#include "vantorel/state/settings/settings_tab_request.h"

namespace vantorel {

QWidget* makeSettingsProfileTab(SettingsTabParts parts) {
    return new ProfileSettingsPane({parts.context.state, parts.context.hosted.openConsole,
                                    [] { SettingsTabRequest::shared().send(qevkit::SettingsTab::teamCloud); }});
}

}  // namespace vantorel
