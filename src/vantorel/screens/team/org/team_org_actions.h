#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace vantorel {

class AppState;
class TeamBoardService;

// What the organisation lens starts: each returns at once and reports only
// through the board. An unset one does nothing.
struct TeamOrgActions {
    // "Try again" after a failed organisation read.
    std::function<void()> retryOrg;
    std::function<void(const std::string& role, std::int64_t maxUses)> mintInvite;
    // The name as typed (the board trims it); `done` runs on the GUI thread
    // once the creation is over, whatever its outcome.
    std::function<void(const std::string& name, std::function<void()> done)> createSiblingGroup;
    // Opens the web console on its fleet tab.
    std::function<void()> openConsole;
};

// The lens's actions run by the team board service, with the console opened
// by `openConsole`. The service must outlive the pane.
TeamOrgActions teamOrgActionsOver(TeamBoardService& board, std::function<void()> openConsole);
// The same over the application's board and console opener.
TeamOrgActions teamOrgActionsOf(AppState& app);

}  // namespace vantorel
