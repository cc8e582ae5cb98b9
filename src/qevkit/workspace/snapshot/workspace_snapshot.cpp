/*
 * Builds the workspace's telemetry and initial states with labels localized through L10n::shared.
 * Aging for a refresh keeps a sampled or stale value but marks it stale, and resets every other
 * metric to pending with no value. The telemetry-wide functions apply this to all seven metrics.
 */
#include "qevkit/workspace/snapshot/workspace_snapshot.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

WorkspaceSnapshot::Metric WorkspaceSnapshot::Metric::agedForRefresh() const {
    // A sampled 42 becomes a stale 42 labelled as from before the refresh; an unavailable metric
    // becomes pending with no value.
    if (status == Status::sampled || status == Status::stale)
        return {value, L10n::shared().t("vl.workspace.beforeRefresh"), Status::stale};
    return {std::nullopt, L10n::shared().t("vl.evidence.metric.sampling"), Status::pending};
}

WorkspaceSnapshot::Telemetry WorkspaceSnapshot::Telemetry::unavailable() {
    const Metric none{std::nullopt, L10n::shared().t("vl.workspace.notSampled"), Metric::Status::unavailable};
    // The same unavailable metric fills all seven slots.
    return {none, none, none, none, none, none, none};
}

WorkspaceSnapshot::Telemetry WorkspaceSnapshot::Telemetry::agedForRefresh() const {
    // Aggregate initialization, so this list must keep the order of Telemetry's members.
    return {cpu.agedForRefresh(),
            memory.agedForRefresh(),
            indexSize.agedForRefresh(),
            query.agedForRefresh(),
            eventBusQueueDepth.agedForRefresh(),
            watchRootsCount.agedForRefresh(),
            lastScan.agedForRefresh()};
}

WorkspaceSnapshot WorkspaceSnapshot::initial() {
    WorkspaceSnapshot out;
    out.state = LoadState::empty();
    out.resultSummary = L10n::shared().t("vl.workspace.noIndexedEvidenceYet");
    out.telemetry = Telemetry::unavailable();
    return out;
}

std::string title(WorkspaceProjectTab tab) {
    switch (tab) {
        case WorkspaceProjectTab::brief: return L10n::shared().t("vl.workspace.brief");
        case WorkspaceProjectTab::keyQuestions: return L10n::shared().t("vl.workspace.keyQuestions");
        case WorkspaceProjectTab::notes: return L10n::shared().t("vl.workspace.notes");
        case WorkspaceProjectTab::activity: return L10n::shared().t("vl.workspace.activity");
    }
    // Reached only for a value outside the four enumerators, and gives an empty title.
    return {};
}

}  // namespace qevkit
