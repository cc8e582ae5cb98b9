#include "qevkit/workspace/snapshot/workspace_snapshot.h"

#include <array>
#include <utility>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

constexpr std::array<std::pair<WorkspaceSnapshot::Accent, std::string_view>, 5> kWorkspaceAccentNames{{
    {WorkspaceSnapshot::Accent::slate, "slate"},
    {WorkspaceSnapshot::Accent::blue, "blue"},
    {WorkspaceSnapshot::Accent::indigo, "indigo"},
    {WorkspaceSnapshot::Accent::amber, "amber"},
    {WorkspaceSnapshot::Accent::signal, "signal"},
}};

constexpr std::array<std::pair<WorkspaceProjectTab, std::string_view>, 4> kWorkspaceTabNames{{
    {WorkspaceProjectTab::brief, "brief"},
    {WorkspaceProjectTab::keyQuestions, "keyQuestions"},
    {WorkspaceProjectTab::notes, "notes"},
    {WorkspaceProjectTab::activity, "activity"},
}};

template <class T, std::size_t N>
std::string_view workspaceNameOf(const std::array<std::pair<T, std::string_view>, N>& table, T value) {
    for (const auto& [v, name] : table)
        if (v == value) return name;
    return {};
}

template <class T, std::size_t N>
std::optional<T> workspaceValueOf(const std::array<std::pair<T, std::string_view>, N>& table, std::string_view raw) {
    for (const auto& [v, name] : table)
        if (name == raw) return v;
    return std::nullopt;
}

}  // namespace

WorkspaceSnapshot::Metric WorkspaceSnapshot::Metric::agedForRefresh() const {
    if (status == Status::sampled || status == Status::stale)
        return {value, L10n::shared().t("vl.workspace.beforeRefresh"), Status::stale};
    return {std::nullopt, L10n::shared().t("vl.evidence.metric.sampling"), Status::pending};
}

WorkspaceSnapshot::Telemetry WorkspaceSnapshot::Telemetry::unavailable() {
    const Metric none{std::nullopt, L10n::shared().t("vl.workspace.notSampled"), Metric::Status::unavailable};
    return {none, none, none, none, none, none, none};
}

WorkspaceSnapshot::Telemetry WorkspaceSnapshot::Telemetry::agedForRefresh() const {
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

std::string_view rawValue(WorkspaceSnapshot::Accent accent) { return workspaceNameOf(kWorkspaceAccentNames, accent); }

std::optional<WorkspaceSnapshot::Accent> workspaceAccent(std::string_view raw) {
    return workspaceValueOf(kWorkspaceAccentNames, raw);
}

std::string_view rawValue(WorkspaceProjectTab tab) { return workspaceNameOf(kWorkspaceTabNames, tab); }

std::optional<WorkspaceProjectTab> workspaceProjectTab(std::string_view raw) {
    return workspaceValueOf(kWorkspaceTabNames, raw);
}

std::string title(WorkspaceProjectTab tab) {
    switch (tab) {
        case WorkspaceProjectTab::brief: return L10n::shared().t("vl.workspace.brief");
        case WorkspaceProjectTab::keyQuestions: return L10n::shared().t("vl.workspace.keyQuestions");
        case WorkspaceProjectTab::notes: return L10n::shared().t("vl.workspace.notes");
        case WorkspaceProjectTab::activity: return L10n::shared().t("vl.workspace.activity");
    }
    return {};
}

std::string_view rawValue(WorkspaceEvidencePresentation presentation) {
    return presentation == WorkspaceEvidencePresentation::list ? "list" : "graph";
}

std::optional<WorkspaceEvidencePresentation> workspaceEvidencePresentation(std::string_view raw) {
    if (raw == "list") return WorkspaceEvidencePresentation::list;
    if (raw == "graph") return WorkspaceEvidencePresentation::graph;
    return std::nullopt;
}

}  // namespace qevkit
