#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/workspace/lenses/research_collections.h"
#include "qevkit/workspace/lenses/research_runs.h"
#include "qevkit/workspace/lenses/research_saved_searches.h"
#include "vantorel/screens/workspace/workspace_view_model.h"
#include "vantorel/state/workspace/research_lens_router.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

class NavigationState;
class WorkspaceDataService;
class WorkspaceEvidenceList;
class WorkspacePlate;
class WorkspaceProvenancePanel;
class WorkspaceState;
class WorkspaceTelemetryStrip;

struct WorkspaceViewParts {
    WorkspaceState& state;
    NavigationState& navigation;
    WorkspaceDataService& data;
    // Where collections.json, saved-searches.json and research-runs.json live.
    std::string researchFolder;
    std::function<qevkit::TimePoint()> now;
};

// The evidence pane of the findings destination: a split view drawn light
// (the evidence column with its header, lens bar and the lens shown, beside
// the provenance inspector) over the telemetry strip, which follows the
// appearance. It only reads the published snapshot and asks the data
// service; the three research files have their controllers here.
// Object names: "workspace-root", "workspace-evidence-pane", "workspace-search",
// "workspace-lens-bar", "workspace-lens-menu" with "workspace-lens-<lens>",
// "workspace-project-tabs" with "workspace-tab-<tab>", "workspace-evidence-toolbar",
// "workspace-evidence-view-list" and "-graph", "workspace-add-to-collection",
// "workspace-run-research", "workspace-research-message", the lists and states
// of the brief tab, "workspace-provenance-inspector", "workspace-telemetry-strip".
class WorkspaceView : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceView(WorkspaceViewParts parts, QWidget* parent = nullptr);
    ~WorkspaceView() override;

    const WorkspaceViewState& viewState() const { return view_; }
    QLineEdit* searchField() const { return search_; }
    QWidget* splitView() const;
    qevkit::ResearchCollectionsController& collections() { return *collections_; }
    qevkit::ResearchSavedSearchesController& savedSearches() { return *savedSearches_; }
    qevkit::ResearchRunsController& researchRuns() { return *researchRuns_; }
    ResearchLensRouter& router() { return router_; }
    // The filing menu as it stands now.
    QMenu* filingMenu() const { return filingMenu_; }

    // Runs a kept search again: back to the evidence lens with its query in
    // the field, its outcome recorded once the search has answered.
    void runSavedSearch(const qevkit::ResearchSavedSearch& search);
    // The read-only bounded inventory over the evidence on show.
    void runResearch();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeLensBar();
    QWidget* makeProjectTabs();
    QWidget* makeToolbar();
    void showLens();
    void snapshotChanged();
    void renderHeader();
    void renderTabs();
    void renderToolbar();
    void renderFilingMenu();
    void renderTabContent();
    void renderResearchViews();
    QWidget* briefContent();
    QWidget* graphPresentation(bool card);
    QWidget* loadingState();
    QWidget* errorState(const std::string& message);
    QWidget* emptyList();
    // No repository to index: what would give one.
    QWidget* noRootState();
    QWidget* keyQuestions();
    QWidget* notes();
    QWidget* activity();
    void submitSearch();
    void selectEvidence(const std::string& id);
    void toggleGroup(const std::string& id);
    void afterSearch(std::function<void()> done);
    const qevkit::WorkspaceSnapshot& snapshot() const;

    WorkspaceViewParts parts_;
    ResearchLensRouter router_;
    WorkspaceViewState view_;
    std::unique_ptr<qevkit::ResearchCollectionsController> collections_;
    std::unique_ptr<qevkit::ResearchSavedSearchesController> savedSearches_;
    std::unique_ptr<qevkit::ResearchRunsController> researchRuns_;
    std::optional<std::string> lastSelectedID_;
    bool appeared_ = false;

    QSplitter* split_ = nullptr;
    WorkspacePlate* searchBar_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* description_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* researchMessage_ = nullptr;
    QToolButton* lensMenuButton_ = nullptr;
    QWidget* evidencePage_ = nullptr;
    QVBoxLayout* lensHost_ = nullptr;
    QWidget* lensWidget_ = nullptr;
    QLabel* projectName_ = nullptr;
    std::vector<QToolButton*> tabButtons_;
    QLabel* summary_ = nullptr;
    QToolButton* listButton_ = nullptr;
    QToolButton* graphButton_ = nullptr;
    QToolButton* filingButton_ = nullptr;
    QMenu* filingMenu_ = nullptr;
    QPushButton* researchButton_ = nullptr;
    QVBoxLayout* tabContent_ = nullptr;
    WorkspaceEvidenceList* evidenceList_ = nullptr;
    WorkspaceProvenancePanel* provenance_ = nullptr;
    WorkspaceTelemetryStrip* telemetry_ = nullptr;
};

// The evidence pane as the findings destination makes it over the hub.
class AppState;
QWidget* makeWorkspacePane(AppState& state, QWidget* parent);

}  // namespace vantorel
