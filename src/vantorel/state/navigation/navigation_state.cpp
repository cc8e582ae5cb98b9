/*
 * Keeps where the user is in the shell and persists the main window's destination through
 * qevkit::Defaults. Stored and deep-link texts both go through ShellRoute::resolvingKnown, and a
 * settings route becomes a pending settings window rather than a destination. The compound actions
 * (deep link, menubar intent, radar search) are built only from the single setters, so each change
 * still emits its own signal and every set selection is written back.
 */
#include "vantorel/state/navigation/navigation_state.h"

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "vantorel/state/navigation/shell_route.h"

namespace vantorel {

NavigationState::StoredSelection NavigationState::loadSidebarSelection(qevkit::Defaults& defaults) {
    const std::optional<std::string> stored = defaults.string(kSelectionKey);
    if (!stored) return {};
    // resolvingKnown trims and lower-cases; a text it cannot resolve goes to resolvingLegacy,
    // which gives the overview for it.
    if (auto route = ShellRoute::resolvingKnown(*stored)) {
        if (route->kind == ShellRoute::Kind::settings) {
            // Overwriting the stored "settings" means the settings window is asked for only on the
            // first load after it was stored.
            defaults.set(kSelectionKey, std::string(qevkit::rawValue(SidebarItem::overview)));
            return {SidebarItem::overview, true};
        }
        return {route->destination, false};
    }
    return {resolvingLegacy(*stored), false};
}

NavigationState::NavigationState(qevkit::Defaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {
    const StoredSelection stored = loadSidebarSelection(defaults_);
    // Assigned directly rather than through its setter, because no receiver can be connected while
    // the object is still being constructed.
    pendingSettingsWindow_ = stored.opensSettingsWindow;
    // The selection starts empty, so this always stores and signals; a stored "Kestrune" resolves
    // to decisions and is rewritten as "decisions".
    setSidebarSelection(stored.destination);
}

void NavigationState::setSidebarSelection(std::optional<SidebarItem> item) {
    // Written before the equality check, so reselecting the current destination still stores it.
    if (item) defaults_.set(kSelectionKey, std::string(qevkit::rawValue(*item)));
    if (item == sidebarSelection_) return;
    sidebarSelection_ = item;
    emit sidebarSelectionChanged();
}

void NavigationState::setPendingSettingsWindow(bool pending) {
    if (pending == pendingSettingsWindow_) return;
    pendingSettingsWindow_ = pending;
    emit pendingSettingsWindowChanged(pending);
}

void NavigationState::setDecisionsPane(DecisionsPane pane) {
    if (pane == decisionsPane_) return;
    decisionsPane_ = pane;
    emit decisionsPaneChanged();
}

void NavigationState::setFindingsPane(FindingsPane pane) {
    if (pane == findingsPane_) return;
    findingsPane_ = pane;
    emit findingsPaneChanged();
}

void NavigationState::setResearchLens(ResearchLens lens) {
    if (lens == researchLens_) return;
    researchLens_ = lens;
    emit researchLensChanged();
}

void NavigationState::setTab(PopupTab tab) {
    if (tab == tab_) return;
    tab_ = tab;
    emit tabChanged();
}

void NavigationState::setTeamPane(TeamPane pane) {
    if (pane == teamPane_) return;
    teamPane_ = pane;
    emit teamPaneChanged();
}

void NavigationState::focusEvidenceSearch() {
    const bool onFindings = sidebarSelection_ == SidebarItem::findings;
    const bool onEvidence = sidebarSelection_ == SidebarItem::decisions && decisionsPane_ == DecisionsPane::evidence;
    if (!onFindings && !onEvidence) return;
    // The nonce grows with every request, so two requests in a row still carry different values.
    ++focusEvidenceSearchNonce_;
    emit focusEvidenceSearchRequested(focusEvidenceSearchNonce_);
}

void NavigationState::applyDeepLink(const std::optional<std::string>& link) {
    if (!link) return;
    const std::string text = qevkit::UnicodeText::lowercased(qevkit::UnicodeText::trimmed(*link));
    // "main" names the main window itself, so nothing changes.
    if (text.empty() || text == "main") return;
    const auto route = ShellRoute::resolvingKnown(text);
    if (!route) return;
    if (route->kind == ShellRoute::Kind::settings)
        setPendingSettingsWindow(true);
    else
        setSidebarSelection(route->destination);
}

void NavigationState::applyMenubarOpenIntent() {
    if (tab_ == PopupTab::kestrune) {
        setSidebarSelection(SidebarItem::decisions);
        setDecisionsPane(DecisionsPane::evidence);
    } else {
        setSidebarSelection(SidebarItem::findings);
    }
}

void NavigationState::openRadarSearch() {
    // The lens and pane are set before the destination, so when sidebarSelectionChanged fires the
    // findings already read the radar pane; radarSearchRequested comes last.
    setResearchLens(ResearchLens::evidence);
    setFindingsPane(FindingsPane::radar);
    setSidebarSelection(SidebarItem::findings);
    emit radarSearchRequested();
}

std::optional<FindingsPane> findingsLanding(const std::optional<std::string>& link,
                                            std::optional<SidebarItem> landedOn) {
    // No link, or a landing anywhere but the findings, gives none.
    if (!link || landedOn != SidebarItem::findings) return std::nullopt;
    const auto route = ShellRoute::resolvingKnown(*link);
    // For example, "alerts" landing on the findings gives the review pane, while "settings" gives
    // none.
    if (route && *route == ShellRoute::to(SidebarItem::findings)) return FindingsPane::review;
    return std::nullopt;
}

}  // namespace vantorel
