#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "vantorel/state/navigation/panes.h"
#include "vantorel/state/navigation/sidebar_item.h"

namespace vantorel {

// One reload of the data behind a destination or a popup tab.
enum class RefreshStep {
    refreshQev,
    rebuildAlerts,
    refreshAudit,
    refreshDecisions,
    loadStatsAndProjects,
    loadJourneySurface,
    fetchSpend,
    reloadCrew,
    refreshTeamBoard,
    refreshLive,
};

// What a refresh of the main window reloads, in order, for the destination
// and panes read once at its start (none counts as findings).
std::vector<RefreshStep> desktopRefreshPlan(std::optional<SidebarItem> destination, DecisionsPane decisionsPane,
                                            TeamPane teamPane);
// What a refresh of the tray popup reloads for its tab (the live scan is not
// forced).
std::vector<RefreshStep> popupRefreshPlan(PopupTab tab);

// Runs the steps one after another: each is handed a completion that starts
// the next, and `done` runs after the last. A performer that cannot do a
// step calls its completion at once; no step can stop the ones after it.
using RefreshPerformer = std::function<void(RefreshStep, std::function<void()> completion)>;
void runRefreshPlan(std::vector<RefreshStep> steps, RefreshPerformer perform, std::function<void()> done);

}  // namespace vantorel
