#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The one record every view of the evidence workspace renders: the load
// state, the query it answers, the evidence by kind, the selection and its
// provenance, a few graph nodes, telemetry and the project's name. Its texts
// are localised and formatted when it is built.
struct WorkspaceSnapshot {
    struct LoadState {
        enum class Kind { loading, empty, ready, error };
        Kind kind = Kind::empty;
        std::string message;  // for error
        static LoadState loading() { return {Kind::loading, {}}; }
        static LoadState empty() { return {Kind::empty, {}}; }
        static LoadState ready() { return {Kind::ready, {}}; }
        static LoadState error(std::string message) { return {Kind::error, std::move(message)}; }
        bool operator==(const LoadState&) const = default;
    };

    enum class Accent { slate, blue, indigo, amber, signal };

    struct EvidenceItem {
        std::string id;
        std::string title;
        std::string path;
        std::string sourceKind;
        std::optional<std::string> dateLabel;
        std::vector<std::string> tags;
        bool operator==(const EvidenceItem&) const = default;
    };

    struct EvidenceGroup {
        std::string id;
        std::string title;
        std::string subtitle;
        std::string systemImage;
        Accent accent = Accent::slate;
        std::vector<EvidenceItem> items;
        bool operator==(const EvidenceGroup&) const = default;
    };

    struct Provenance {
        std::string statusLabel;
        std::string statusDetail;
        std::optional<std::string> sourcePath;
        std::optional<std::string> sourceID;
        std::optional<std::string> repository;
        std::optional<std::string> revision;
        std::optional<std::string> author;
        std::optional<std::string> createdLabel;
        std::optional<std::string> updatedLabel;
        std::optional<std::string> digest;
        std::vector<std::string> tags;
        std::vector<std::string> receipts;
        bool operator==(const Provenance&) const = default;
    };

    struct GraphNode {
        std::string id;
        std::string label;
        std::string kind;
        std::string systemImage;
        bool operator==(const GraphNode&) const = default;
    };

    struct Metric {
        // unavailable: not measured; sampled: measured for this snapshot;
        // stale: measured before the refresh under way; pending: to be
        // measured by it.
        enum class Status { unavailable, sampled, stale, pending };
        std::optional<std::string> value;
        std::optional<std::string> detail;
        Status status = Status::unavailable;
        // When a refresh or search begins: a measured value stays, marked
        // "before refresh"; an unmeasured one waits, "Sampling…".
        Metric agedForRefresh() const;
        bool operator==(const Metric&) const = default;
    };

    struct Telemetry {
        Metric cpu;
        Metric memory;
        Metric indexSize;
        Metric query;
        Metric eventBusQueueDepth;
        Metric watchRootsCount;
        Metric lastScan;
        // Nothing measured, each metric "Not sampled".
        static Telemetry unavailable();
        Telemetry agedForRefresh() const;
        bool operator==(const Telemetry&) const = default;
    };

    LoadState state;
    std::string query;
    std::string resultSummary;
    std::vector<EvidenceGroup> groups;
    std::optional<EvidenceItem> selectedEvidence;
    std::optional<Provenance> provenance;
    std::vector<GraphNode> graphNodes;
    Telemetry telemetry;
    std::optional<std::string> projectName;
    std::optional<std::string> projectDescription;

    // Empty, "No indexed evidence yet", nothing measured: in the language of
    // the moment it is built.
    static WorkspaceSnapshot initial();
    bool operator==(const WorkspaceSnapshot&) const = default;
};

inline constexpr EnumName<WorkspaceSnapshot::Accent> kWorkspaceAccentNames[] = {
    {WorkspaceSnapshot::Accent::slate, "slate"},   {WorkspaceSnapshot::Accent::blue, "blue"},
    {WorkspaceSnapshot::Accent::indigo, "indigo"}, {WorkspaceSnapshot::Accent::amber, "amber"},
    {WorkspaceSnapshot::Accent::signal, "signal"},
};
constexpr std::span<const EnumName<WorkspaceSnapshot::Accent>> enumNames(WorkspaceSnapshot::Accent) {
    return kWorkspaceAccentNames;
}
static_assert(isNameTable(kWorkspaceAccentNames));

// The tabs of the project panel and how the evidence is shown.
enum class WorkspaceProjectTab { brief, keyQuestions, notes, activity };
inline constexpr EnumName<WorkspaceProjectTab> kWorkspaceProjectTabNames[] = {
    {WorkspaceProjectTab::brief, "brief"},
    {WorkspaceProjectTab::keyQuestions, "keyQuestions"},
    {WorkspaceProjectTab::notes, "notes"},
    {WorkspaceProjectTab::activity, "activity"},
};
constexpr std::span<const EnumName<WorkspaceProjectTab>> enumNames(WorkspaceProjectTab) {
    return kWorkspaceProjectTabNames;
}
static_assert(isNameTable(kWorkspaceProjectTabNames));
std::string title(WorkspaceProjectTab tab);

enum class WorkspaceEvidencePresentation { list, graph };
inline constexpr EnumName<WorkspaceEvidencePresentation> kWorkspaceEvidencePresentationNames[] = {
    {WorkspaceEvidencePresentation::list, "list"},
    {WorkspaceEvidencePresentation::graph, "graph"},
};
constexpr std::span<const EnumName<WorkspaceEvidencePresentation>> enumNames(WorkspaceEvidencePresentation) {
    return kWorkspaceEvidencePresentationNames;
}
static_assert(isNameTable(kWorkspaceEvidencePresentationNames));

}  // namespace qevkit
