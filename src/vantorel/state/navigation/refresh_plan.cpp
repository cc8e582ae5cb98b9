/*
 * Turns the destination or popup tab on show into an ordered list of reload steps, and runs such a
 * list one step at a time through a caller's performer. The planners are pure switches. The runner
 * keeps its progress in a shared PlanRun that each step's completion holds, so the run outlives
 * runRefreshPlan across asynchronous performers until done is called.
 */
#include "vantorel/state/navigation/refresh_plan.h"

#include <memory>

namespace vantorel {

std::vector<RefreshStep> desktopRefreshPlan(std::optional<SidebarItem> destination, DecisionsPane decisionsPane,
                                            TeamPane teamPane) {
    using S = RefreshStep;
    // No destination plans as the findings, not the overview: nullopt gives refreshQev,
    // rebuildAlerts, refreshAudit.
    switch (destination.value_or(SidebarItem::findings)) {
        case SidebarItem::overview: return {S::refreshQev};
        case SidebarItem::findings: return {S::refreshQev, S::rebuildAlerts, S::refreshAudit};
        // The bylaw destination reloads nothing.
        case SidebarItem::bylaw: return {};
        case SidebarItem::decisions:
            switch (decisionsPane) {
                case DecisionsPane::drift: return {S::refreshDecisions};
                case DecisionsPane::journey: return {S::loadStatsAndProjects, S::loadJourneySurface};
                case DecisionsPane::evidence: return {S::loadStatsAndProjects};
            }
            return {};
        case SidebarItem::team:
            switch (teamPane) {
                case TeamPane::accountsSpend: return {S::fetchSpend};
                case TeamPane::crew: return {S::reloadCrew};
                // Every team pane except accountsSpend and crew reloads the team board.
                default: return {S::refreshTeamBoard};
            }
    }
    // Reached only for a value outside the enum.
    return {};
}

std::vector<RefreshStep> popupRefreshPlan(PopupTab tab) {
    switch (tab) {
        case PopupTab::live: return {RefreshStep::refreshLive};
        case PopupTab::kestrune: return {RefreshStep::loadStatsAndProjects};
        case PopupTab::audit: return {RefreshStep::refreshAudit};
    }
    return {};
}

namespace {

struct PlanRun : std::enable_shared_from_this<PlanRun> {
    std::vector<RefreshStep> steps;
    RefreshPerformer perform;
    std::function<void()> done;
    std::size_t next = 0;

    void step() {
        if (next >= steps.size()) {
            if (done) done();
            return;
        }
        // next advances before perform, so a performer that completes synchronously re-enters step
        // at the following index; such completions recurse one frame per step.
        const RefreshStep s = steps[next++];
        auto self = shared_from_this();
        // The completion's copy of self is what keeps the run alive; if a completion is never
        // called, the run stops there and done never runs.
        perform(s, [self] { self->step(); });
    }
};

}  // namespace

void runRefreshPlan(std::vector<RefreshStep> steps, RefreshPerformer perform, std::function<void()> done) {
    auto run = std::make_shared<PlanRun>();
    run->steps = std::move(steps);
    run->perform = std::move(perform);
    run->done = std::move(done);
    // With no steps, done runs at once, inside this call.
    run->step();
}

}  // namespace vantorel
