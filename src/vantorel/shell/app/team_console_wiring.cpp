/*
 * Builds the live console opener parented to the state, and a portal page opener parented to the
 * console, then sends each opened address to the portal.
 */
#include "vantorel/shell/app/team_console_wiring.h"

#include <QDBusConnection>
#include <QUrl>

#include "vantorel/hub/app_state.h"
#include "vantorel/services/teamconsole/portal_page_opener.h"
#include "vantorel/services/teamconsole/sync_projects.h"
#include "vantorel/state/team/team_state.h"

namespace vantorel {

TeamConsoleOpener& makeTeamConsoleOpener(AppState& state, const qevkit::Defaults& defaults, const qevkit::Clock& clock,
                                         TeamCloudServices services) {
    AppState* hub = &state;
    const qevkit::Defaults* stored = &defaults;
    // The endpoint and the sync projects are read through lambdas each time they are used, so
    // later configuration changes reach the opener.
    auto* console = new TeamConsoleOpener(
        TeamConsoleOpener::live(
            std::move(services), clock, [hub] { return hub->config().teamCloudEndpoint(); },
            [stored] { return syncSelectedProjects(*stored); }, {},
            [hub](const std::string& problem) {
                hub->team().updateBoard([&](qevkit::TeamBoardState& board) { board.problem = problem; });
            }),
        &state);
    auto* pages = new PortalPageOpener(QDBusConnection::sessionBus(), {}, 5000, console);
    // The address is parsed as an already-encoded URL from its UTF-8 bytes, so percent escapes
    // stay as they were sent.
    QObject::connect(console, &TeamConsoleOpener::opened, pages,
                     [pages](const QString& address) { pages->open(QUrl::fromEncoded(address.toUtf8())); });
    return *console;
}

}  // namespace vantorel
