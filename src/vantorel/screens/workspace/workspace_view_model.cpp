/*
 * Pure functions that turn a workspace snapshot and the view's own state into the text, icon
 * names, colors, rows and enabled flags the workspace view draws. Each reads only its arguments
 * and returns a value. Strings come from the shared localization table. The lens and tab switches
 * return the last case's value after the switch, so that value also covers anything not listed.
 * Counts build on one another: savedSearchMatchCount reuses visibleDigestCount, and the button and
 * menu faces take flags the caller works out.
 */
#include "vantorel/screens/workspace/workspace_view_model.h"

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace vantorel::WorkspaceViewModel {

namespace {
const qevkit::L10n& viewL10n() { return qevkit::L10n::shared(); }
// Text counts as present only when it holds a value and is not empty, so an empty string is
// treated like a missing one.
bool viewPresent(const std::optional<std::string>& text) { return text && !text->empty(); }
}  // namespace

std::string lensTitle(ResearchLens lens) {
    switch (lens) {
        case ResearchLens::evidence: return viewL10n().t("vl.research.evidence");
        case ResearchLens::collections: return viewL10n().t("vl.research.collections");
        case ResearchLens::savedSearches: return viewL10n().t("vl.research.savedSearches");
        // The break leaves this case to the return after the switch, which also catches any value
        // the cases do not name.
        case ResearchLens::researchRuns: break;
    }
    return viewL10n().t("vl.research.researchRuns");
}

std::string lensSubtitle(ResearchLens lens) {
    switch (lens) {
        case ResearchLens::evidence: return viewL10n().t("vl.research.whatThePrivateLocalIndex");
        case ResearchLens::collections: return viewL10n().t("vl.research.groupingsOfThatEvidenceYou");
        case ResearchLens::savedSearches: return viewL10n().t("vl.research.questionsYouKeptAndWhat");
        case ResearchLens::researchRuns: break;
    }
    return viewL10n().t("vl.research.boundedLocalRunsTheirBudgets");
}

std::string lensSymbol(ResearchLens lens) {
    switch (lens) {
        case ResearchLens::evidence: return "magnifyingglass";
        case ResearchLens::collections: return "rectangle.stack";
        case ResearchLens::savedSearches: return "bookmark";
        case ResearchLens::researchRuns: break;
    }
    return "play.circle";
}

std::string projectTabSymbol(qevkit::WorkspaceProjectTab tab) {
    switch (tab) {
        case qevkit::WorkspaceProjectTab::brief: return "doc.text";
        case qevkit::WorkspaceProjectTab::keyQuestions: return "questionmark.circle";
        case qevkit::WorkspaceProjectTab::notes: return "note.text";
        case qevkit::WorkspaceProjectTab::activity: break;
    }
    return "clock.arrow.circlepath";
}

qevkit::ColorToken accentColor(qevkit::WorkspaceSnapshot::Accent accent) {
    using A = qevkit::WorkspaceSnapshot::Accent;
    switch (accent) {
        case A::slate: return qevkit::Theme::vantorMuted;
        case A::blue: return qevkit::SystemColor::blue;
        case A::indigo: return qevkit::ColorToken::adaptive(0x5856D6, 0x5E5CE6);
        case A::amber: return qevkit::Theme::beacon;
        case A::signal: break;
    }
    return qevkit::Theme::signal;
}

// A missing or empty project description falls back to the localized search hint.
std::string projectContextDescription(const qevkit::WorkspaceSnapshot& snapshot) {
    return viewPresent(snapshot.projectDescription) ? *snapshot.projectDescription
                                                    : viewL10n().t("vl.workspace.searchTheLocalIndexWhen");
}

// Counts items across every group, collapsed or not, since it reads only the snapshot; groups of 3
// and 4 items give 7.
std::int64_t visibleDigestCount(const qevkit::WorkspaceSnapshot& snapshot) {
    std::int64_t count = 0;
    for (const auto& group : snapshot.groups) count += static_cast<std::int64_t>(group.items.size());
    return count;
}

// Yields nothing without a selected item. The digest is taken only when the provenance belongs to
// the same source id, so provenance left over from an earlier selection never lends its digest.
// The member is stamped with the time passed in.
std::optional<qevkit::ResearchCollectionMember> filingCandidate(const qevkit::WorkspaceSnapshot& snapshot,
                                                                qevkit::TimePoint now) {
    if (!snapshot.selectedEvidence) return std::nullopt;
    const auto& item = *snapshot.selectedEvidence;
    std::optional<std::string> digest;
    if (snapshot.provenance && snapshot.provenance->sourceID == item.id) digest = snapshot.provenance->digest;
    return qevkit::ResearchCollectionMember{item.id, item.title, item.path, item.sourceKind, digest, now};
}

// A selection held in the view state wins over the snapshot's; only when the view holds none does
// the snapshot's selected item decide.
bool isSelected(const qevkit::WorkspaceSnapshot::EvidenceItem& item, const WorkspaceViewState& state,
                const qevkit::WorkspaceSnapshot& snapshot) {
    if (state.selectedEvidenceID) return *state.selectedEvidenceID == item.id;
    return snapshot.selectedEvidence && snapshot.selectedEvidence->id == item.id;
}

// Each group gives a header row (flag true, item index 0), then its item rows unless its id is in
// collapsed. Groups A with 2 items and B with 1 item, B collapsed, give: header A, A item 0, A
// item 1, header B.
std::vector<EvidenceRow> evidenceRows(const qevkit::WorkspaceSnapshot& snapshot,
                                      const std::set<std::string>& collapsed) {
    std::vector<EvidenceRow> rows;
    for (std::size_t g = 0; g < snapshot.groups.size(); ++g) {
        rows.push_back({true, g, 0});
        if (collapsed.contains(snapshot.groups[g].id)) continue;
        for (std::size_t i = 0; i < snapshot.groups[g].items.size(); ++i) rows.push_back({false, g, i});
    }
    return rows;
}

// Unreadable collections are checked before a missing candidate, so their message wins; the menu
// is enabled only when both checks pass.
FilingMenuFace filingMenu(bool collectionsUnreadable, bool hasCandidate) {
    if (collectionsUnreadable) return {false, viewL10n().t("vl.workspace.collectionsCannotBeChangedWhile")};
    if (!hasCandidate) return {false, viewL10n().t("vl.workspace.selectAnObservedSourceTo")};
    return {true, viewL10n().t("vl.workspace.fileTheSelectedSourceInto")};
}

// Enabled only with at least one group and no run going; the help text depends only on whether
// groups exist, not on running.
ResearchButtonFace researchButton(const qevkit::WorkspaceSnapshot& snapshot, bool running) {
    const bool hasGroups = !snapshot.groups.empty();
    ResearchButtonFace face;
    face.title = viewL10n().t(running ? "vl.evidence.running" : "vl.workspace.runBoundedResearch");
    face.symbol = running ? "hourglass" : "play.circle";
    face.enabled = hasGroups && !running;
    face.help =
        viewL10n().t(hasGroups ? "vl.workspace.runAReadOnlyBounded" : "vl.workspace.runResearchAfterLocalEvidence");
    return face;
}

std::string requestSummary(std::int64_t visibleDigests) {
    return viewL10n().t("vl.workspace.readOnlyInventoryOverThe", {{"visibleDigests", std::to_string(visibleDigests)}});
}

// Without a receipt the second string is set as well; with one, the message carries the status's
// raw value and the number of source ids, and the second element is empty.
std::pair<std::string, std::optional<std::string>> researchOutcome(
    const std::optional<qevkit::AutoResearchReceipt>& receipt) {
    if (!receipt)
        return {viewL10n().t("vl.workspace.theRunReturnedNoReceipt"), viewL10n().t("vl.evidence.researchUnreported")};
    return {viewL10n().t("vl.workspace.readOnlyRunSourceDigests",
                         {{"rawValue", std::string(qevkit::rawValue(receipt->status))},
                          {"count", std::to_string(receipt->provenance.sourceIDs.size())}}),
            std::nullopt};
}

// An error load state gives no count rather than zero; any other state, loading included, counts
// the visible items.
std::optional<std::int64_t> savedSearchMatchCount(const qevkit::WorkspaceSnapshot& snapshot) {
    if (snapshot.state.kind == qevkit::WorkspaceSnapshot::LoadState::Kind::error) return std::nullopt;
    return visibleDigestCount(snapshot);
}

// The fallback provenance carries the "no evidence selected" label, so a selection that has no
// provenance can still be told apart by that label.
InspectorFace inspector(const qevkit::WorkspaceSnapshot& snapshot) {
    const std::string noneSelected = viewL10n().t("vl.evidence.noEvidenceSelected");
    qevkit::WorkspaceSnapshot::Provenance shown;
    shown.statusLabel = noneSelected;
    if (snapshot.provenance) shown = *snapshot.provenance;
    InspectorFace face;
    face.selected = snapshot.selectedEvidence.has_value();
    face.tint = face.selected ? qevkit::Theme::beacon : qevkit::Theme::vantorMuted;
    face.symbol = face.selected ? "exclamationmark.triangle" : "info.circle";
    if (!face.selected) {
        face.headline = noneSelected;
        face.detail = viewL10n().t("vl.evidence.selectToInspectProvenance");
        return face;
    }
    // This branch is also taken when the provenance's own status label happens to equal that
    // localized text.
    if (shown.statusLabel == noneSelected) {
        face.headline = viewL10n().t("vl.workspace.observedSourceSelected");
        face.detail = viewL10n().t("vl.workspace.theProvenanceAdapterHasNot");
    } else {
        face.headline = shown.statusLabel;
        face.detail = shown.statusDetail;
    }
    // Rows are shown in this order and only when their value is present; the source type comes
    // from the selected item, the rest from the provenance.
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {"vl.evidence.prov.sourceType", snapshot.selectedEvidence->sourceKind},
        {"vl.evidence.prov.sourcePath", shown.sourcePath},
        {"vl.evidence.prov.sourceID", shown.sourceID},
        {"vl.workspace.repository", shown.repository},
        {"vl.evidence.prov.revision", shown.revision},
        {"vl.evidence.prov.author", shown.author},
        {"vl.evidence.prov.created", shown.createdLabel},
        {"vl.evidence.prov.updated", shown.updatedLabel},
    };
    for (const auto& [key, value] : rows)
        if (viewPresent(value)) face.sourceRows.emplace_back(viewL10n().t(key), *value);
    face.digest = shown.digest;
    face.tags = shown.tags;
    face.receipts = shown.receipts;
    return face;
}

// Keeps at most the first five nodes for drawing, while the accessible label counts them all;
// eight nodes show five and are labelled with 8.
GraphChain graphChain(const std::vector<qevkit::WorkspaceSnapshot::GraphNode>& nodes) {
    GraphChain chain;
    chain.shown.assign(nodes.begin(),
                       nodes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(nodes.size(), 5)));
    chain.accessibleLabel = nodes.empty() ? viewL10n().t("vl.workspace.emptyEvidenceGraph")
                                          : viewL10n().t("vl.workspace.evidenceGraphWithSourceNodes",
                                                         {{"count", std::to_string(nodes.size())}});
    return chain;
}

}  // namespace vantorel::WorkspaceViewModel
