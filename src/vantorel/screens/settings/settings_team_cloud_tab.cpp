/*
 * Builds the team cloud tab: a `TeamCloudTab` given the app state, the view store, the hosted team
 * cloud services (or the system ones when none are hosted), a copy callback and the console
 * callbacks, handed to `SettingsBlocks::leadingColumn` with 640.
 */
#include "qevkit-ui/kit/kit_text.h"
#include "vantorel/screens/settings/settings_tabs.h"
#include "vantorel/screens/settings/tab_blocks.h"
#include "vantorel/screens/settings/team_cloud_tab.h"

namespace vantorel {

QWidget* makeSettingsTeamCloudTab(SettingsTabParts parts) {
    const SettingsHosted& hosted = parts.context.hosted;
    return SettingsBlocks::leadingColumn(
        new TeamCloudTab({parts.context.state, parts.view,
                          hosted.teamCloud ? *hosted.teamCloud : TeamCloudServices::system(),
                          [copy = parts.context.platform.copyText](const std::string& text) {
                              // The platform's copy function may be empty; copying then does
                              // nothing.
                              if (copy) copy(QString::fromStdString(text));
                          },
                          hosted.openConsole, hosted.followConsole}),
        640);
}

}  // namespace vantorel
