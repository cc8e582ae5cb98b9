#pragma once
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/defaults.h"
#include "vantorel/services/teamcloud/team_cloud_hooks.h"
#include "vantorel/services/teamconsole/team_console_opener.h"

namespace vantorel {

class AppState;

// The application's one console opener (the settings window's console
// buttons, the Team route's organisation pane): the configured endpoint,
// the sync projects of the user defaults, the page through the desktop
// portal, a failure on the team board's problem line. Owned by `state`.
TeamConsoleOpener& makeTeamConsoleOpener(AppState& state, const qevkit::Defaults& defaults, const qevkit::Clock& clock,
                                         TeamCloudServices services);

}  // namespace vantorel
