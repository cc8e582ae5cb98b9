#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/workspace/lenses/research_documents.h"
#include "qevkit/workspace/snapshot/workspace_snapshot.h"
#include "vantorel/state/navigation/panes.h"

namespace vantorel {

// The evidence workspace's own state; none of it is stored.
struct WorkspaceViewState {
    std::string query;
    qevkit::WorkspaceProjectTab projectTab = qevkit::WorkspaceProjectTab::brief;
    qevkit::WorkspaceEvidencePresentation presentation = qevkit::WorkspaceEvidencePresentation::list;
    std::set<std::string> collapsedGroupIDs;
    std::optional<std::string> selectedEvidenceID;
    bool researchRunning = false;
    std::optional<std::string> researchMessage;
};

// The plain rules the workspace's widgets draw from.
namespace WorkspaceViewModel {

// A lens's face in the lens bar and its header.
std::string lensTitle(ResearchLens lens);
std::string lensSubtitle(ResearchLens lens);
std::string lensSymbol(ResearchLens lens);
std::string projectTabSymbol(qevkit::WorkspaceProjectTab tab);
qevkit::ColorToken accentColor(qevkit::WorkspaceSnapshot::Accent accent);

std::string projectContextDescription(const qevkit::WorkspaceSnapshot& snapshot);
// The items of every group.
std::int64_t visibleDigestCount(const qevkit::WorkspaceSnapshot& snapshot);
// The selected item as a member to file, with its provenance digest only
// when the provenance is that item's.
std::optional<qevkit::ResearchCollectionMember> filingCandidate(const qevkit::WorkspaceSnapshot& snapshot,
                                                                qevkit::TimePoint now);
// The view's own pick wins over the snapshot's.
bool isSelected(const qevkit::WorkspaceSnapshot::EvidenceItem& item, const WorkspaceViewState& state,
                const qevkit::WorkspaceSnapshot& snapshot);

// The rows of the evidence list: a header per group, its items unless collapsed.
struct EvidenceRow {
    bool isHeader = false;
    std::size_t group = 0;
    std::size_t item = 0;
    bool operator==(const EvidenceRow&) const = default;
};
std::vector<EvidenceRow> evidenceRows(const qevkit::WorkspaceSnapshot& snapshot,
                                      const std::set<std::string>& collapsed);

struct FilingMenuFace {
    bool enabled = false;
    std::string help;
};
FilingMenuFace filingMenu(bool collectionsUnreadable, bool hasCandidate);

struct ResearchButtonFace {
    std::string title;
    std::string symbol;
    bool enabled = false;
    std::string help;
};
ResearchButtonFace researchButton(const qevkit::WorkspaceSnapshot& snapshot, bool running);
std::string requestSummary(std::int64_t visibleDigests);
// The outcome line, and the reason recorded when there is no receipt.
std::pair<std::string, std::optional<std::string>> researchOutcome(
    const std::optional<qevkit::AutoResearchReceipt>& receipt);

// What a finished saved-search run records: none for an index that failed.
std::optional<std::int64_t> savedSearchMatchCount(const qevkit::WorkspaceSnapshot& snapshot);

// The provenance inspector's face.
struct InspectorFace {
    bool selected = false;
    std::string headline;
    std::string detail;
    std::string symbol;
    qevkit::ColorToken tint;
    std::vector<std::pair<std::string, std::string>> sourceRows;
    std::optional<std::string> digest;
    std::vector<std::string> tags;
    std::vector<std::string> receipts;
};
InspectorFace inspector(const qevkit::WorkspaceSnapshot& snapshot);

// The sparse graph: at most five cards, the label counts them all.
struct GraphChain {
    std::vector<qevkit::WorkspaceSnapshot::GraphNode> shown;
    std::string accessibleLabel;
};
GraphChain graphChain(const std::vector<qevkit::WorkspaceSnapshot::GraphNode>& nodes);

}  // namespace WorkspaceViewModel

}  // namespace vantorel
