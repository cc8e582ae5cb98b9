/*
 * Holds the pure rules that keep the findings pane and the research lens consistent. Each method
 * returns a changed copy and never writes to navigation; the destination compares the result with
 * navigation and writes it. Title and subtitle look up localised strings for each pane.
 */
#include "vantorel/screens/findings/findings_selection.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

// Example: with lens other than evidence and no focus, the result is the evidence pane with the
// same lens. With a root in focus, focused(true) replaces both values with review and the evidence
// lens.
FindingsSelection FindingsSelection::appeared(bool focusedOnProject) const {
    FindingsSelection next = *this;
    if (next.lens != ResearchLens::evidence) next.pane = FindingsPane::evidence;
    if (focusedOnProject) next = next.focused(true);
    return next;
}

// With no root, nothing changes; with a root, the result is always review with the evidence lens.
FindingsSelection FindingsSelection::focused(bool hasRoot) const {
    if (!hasRoot) return *this;
    return {FindingsPane::review, ResearchLens::evidence};
}

FindingsSelection FindingsSelection::lensChanged(ResearchLens newLens) const {
    FindingsSelection next = *this;
    next.lens = newLens;
    // Any lens other than evidence moves to the evidence pane; switching back to evidence leaves
    // the pane unchanged.
    if (newLens != ResearchLens::evidence) next.pane = FindingsPane::evidence;
    return next;
}

FindingsSelection FindingsSelection::picked(FindingsPane pickedPane) const {
    FindingsSelection next = *this;
    // Picking evidence itself keeps the current lens.
    if (pickedPane != FindingsPane::evidence) next.lens = ResearchLens::evidence;
    next.pane = pickedPane;
    return next;
}

std::string paneTitle(FindingsPane pane) {
    switch (pane) {
        case FindingsPane::review: return qevkit::L10n::shared().t("vl.findings.pane.review");
        case FindingsPane::radar: return qevkit::L10n::shared().t("vl.findings.pane.radar");
        case FindingsPane::evidence: return qevkit::L10n::shared().t("vl.findings.pane.evidence");
    }
    // An enum value outside the three cases gets an empty string.
    return {};
}

std::string paneSubtitle(FindingsPane pane) {
    switch (pane) {
        case FindingsPane::review: return qevkit::L10n::shared().t("vl.findings.pane.reviewSubtitle");
        case FindingsPane::radar: return qevkit::L10n::shared().t("vl.findings.pane.radarSubtitle");
        case FindingsPane::evidence: return qevkit::L10n::shared().t("vl.findings.pane.evidenceSubtitle");
    }
    return {};
}

}  // namespace vantorel
