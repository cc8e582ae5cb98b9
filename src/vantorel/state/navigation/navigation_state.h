#pragma once
#include <optional>
#include <string>

#include <QObject>

#include "vantorel/state/navigation/panes.h"
#include "vantorel/state/navigation/sidebar_item.h"

namespace qevkit {
class Defaults;
}

namespace vantorel {

// What the user is looking at: the main window's destination (kept across
// launches under "sidebarSelection"), a pending request to open the settings
// window, the panes and research lens of the destinations, and the tray
// popup's tab. Lives on the GUI thread; every change has its signal.
class NavigationState : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSelectionKey = "sidebarSelection";

    struct StoredSelection {
        SidebarItem destination = SidebarItem::overview;
        bool opensSettingsWindow = false;
        bool operator==(const StoredSelection&) const = default;
    };
    // The stored destination. A stored "settings" (older versions kept the
    // settings window there) gives the overview, asks for the settings
    // window and stores "overview"; older route names resolve; anything else
    // gives the overview. Nothing else is written here.
    static StoredSelection loadSidebarSelection(qevkit::Defaults& defaults);

    // Restores the stored destination; the assignment stores the route's
    // raw value, so older names and odd casing are rewritten once.
    explicit NavigationState(qevkit::Defaults& defaults, QObject* parent = nullptr);

    std::optional<SidebarItem> sidebarSelection() const { return sidebarSelection_; }
    // None counts as the overview wherever a destination is shown.
    SidebarItem shownDestination() const { return sidebarSelection_.value_or(SidebarItem::overview); }
    // Stores a destination under "sidebarSelection"; none is not stored.
    void setSidebarSelection(std::optional<SidebarItem> item);

    bool pendingSettingsWindow() const { return pendingSettingsWindow_; }
    void setPendingSettingsWindow(bool pending);

    DecisionsPane decisionsPane() const { return decisionsPane_; }
    void setDecisionsPane(DecisionsPane pane);
    FindingsPane findingsPane() const { return findingsPane_; }
    void setFindingsPane(FindingsPane pane);
    ResearchLens researchLens() const { return researchLens_; }
    void setResearchLens(ResearchLens lens);
    PopupTab tab() const { return tab_; }
    void setTab(PopupTab tab);
    TeamPane teamPane() const { return teamPane_; }
    void setTeamPane(TeamPane pane);

    // Asks the search field of the board on show to take the focus: only on
    // the findings destination, or the decisions destination's evidence pane.
    void focusEvidenceSearch();
    int focusEvidenceSearchNonce() const { return focusEvidenceSearchNonce_; }

    // A deep-link text, trimmed and lower-cased: empty or "main" changes
    // nothing; "settings" asks for the settings window; a destination (also
    // by an older name) is selected; anything else is ignored.
    void applyDeepLink(const std::optional<std::string>& link);
    // Routes to what the popup's tab stands for: the session-history tab to
    // the decisions' evidence pane, the others to the findings.
    void applyMenubarOpenIntent();
    // The radar search: evidence lens, radar pane, findings destination,
    // then the radar's search field is asked to take the focus.
    void openRadarSearch();

signals:
    void sidebarSelectionChanged();
    void pendingSettingsWindowChanged(bool pending);
    void decisionsPaneChanged();
    void findingsPaneChanged();
    void researchLensChanged();
    void tabChanged();
    void teamPaneChanged();
    void focusEvidenceSearchRequested(int nonce);
    void radarSearchRequested();

private:
    qevkit::Defaults& defaults_;
    std::optional<SidebarItem> sidebarSelection_;
    bool pendingSettingsWindow_ = false;
    DecisionsPane decisionsPane_ = DecisionsPane::drift;
    FindingsPane findingsPane_ = FindingsPane::review;
    ResearchLens researchLens_ = ResearchLens::evidence;
    PopupTab tab_ = PopupTab::live;
    TeamPane teamPane_ = TeamPane::thisMac;
    int focusEvidenceSearchNonce_ = 0;
};

// The findings pane a deep link lands on: the review pane when the link (by
// its current or an older name) names the findings and that is where it
// landed; none otherwise.
std::optional<FindingsPane> findingsLanding(const std::optional<std::string>& link,
                                            std::optional<SidebarItem> landedOn);

}  // namespace vantorel
